import QtQuick
import Tovra

// The desktop frame of the sign-in screen: the brand panel on wide windows and a 460-wide form
// column centred beside it. The panel and the top strip of the form area move the window.
Rectangle {
    id: layout
    default property alias form: formArea.data
    readonly property bool showsAside: width >= 900
    readonly property real formHeight: Math.max(420, Math.min(820, height - 56))

    color: Theme.background

    AuthAside {
        id: aside
        visible: layout.showsAside
        width: visible ? layout.width * 0.44 : 0
        height: parent.height
        WindowDragArea { anchors.fill: parent }
    }

    Item {
        id: formSlot
        anchors.left: aside.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.topMargin: 28
        anchors.bottomMargin: 28

        Item {
            id: formArea
            objectName: "authFormArea"
            width: 460
            height: Math.min(layout.formHeight, formSlot.height)
            anchors.centerIn: parent
        }
        WindowDragArea {
            x: formArea.x
            y: formArea.y
            width: formArea.width
            height: 40
        }
    }
}
