import QtQuick
import Tovra

// Hosts a shared screen in the desktop shell: top-centred, no wider than maxWidth.
Item {
    id: page
    default property alias content: column.data
    // 640 to 820 depending on the screen
    property real maxWidth: 720
    readonly property real pageWidth: Math.min(maxWidth, width)

    Item {
        id: column
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: page.pageWidth
    }
}
