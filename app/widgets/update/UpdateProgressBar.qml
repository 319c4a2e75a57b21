import QtQuick
import Tovra

// A thin progress line: filled to `value` (0 to 1), or a moving segment while `value` is negative
// (not known).
Item {
    id: bar
    property real value: -1
    readonly property bool indeterminate: value < 0

    implicitHeight: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: indeterminate ? "" : Math.round(value * 100) + "%"

    Rectangle {
        id: track
        anchors.fill: parent
        radius: height / 2
        color: Theme.withAlpha(Theme.white, 0.08)
        clip: true

        Rectangle {
            objectName: "progressFill"
            visible: !bar.indeterminate
            height: parent.height
            width: parent.width * Math.max(0, Math.min(1, bar.value))
            radius: height / 2
            color: Theme.active
            Behavior on width { NumberAnimation { duration: 120 } }
        }
        Rectangle {
            id: segment
            visible: bar.indeterminate
            height: parent.height
            width: parent.width * 0.3
            radius: height / 2
            color: Theme.active
            NumberAnimation on x {
                running: bar.indeterminate && bar.visible
                loops: Animation.Infinite
                from: -segment.width
                to: track.width
                duration: 1300
                easing.type: Easing.InOutQuad
            }
        }
    }
}
