import QtQuick
import Tovra

// The frame of an input on the desktop pages; the input itself is its child.
Rectangle {
    default property alias content: inner.data
    property bool invalid: false

    implicitHeight: 44
    radius: 12
    color: Theme.withAlpha(Theme.white, 0.04)
    border.width: 1
    border.color: invalid ? Theme.withAlpha(Theme.danger, 0.6) : Theme.hairline

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
    }
}
