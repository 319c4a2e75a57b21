import QtQuick
import Tovra

// A centred progress indicator in place of content that is still loading.
Item {
    property color color: Theme.active
    objectName: "payLoader"
    implicitHeight: 96
    Accessible.role: Accessible.ProgressBar
    DSpinner {
        anchors.centerIn: parent
        size: 28
        color: parent.color
    }
}
