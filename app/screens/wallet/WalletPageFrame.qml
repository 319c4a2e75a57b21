import QtQuick
import QtQuick.Controls
import Tovra

// The narrow centred frame of the wallet, top-up, rewards and plan details pages: a header with
// "Back" and the title over scrolling content. With `refresh` set, pulling the content down past
// its top (or F5) runs it.
FocusScope {
    id: frame
    property string title
    property var refresh: null
    default property alias content: column.data

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_F5 && typeof frame.refresh === "function") {
            event.accepted = true
            frame.refresh()
        }
    }

    DesktopPage {
        anchors.fill: parent
        maxWidth: 640

        Item {
            id: header
            objectName: "frameHeader"
            y: 20
            width: parent.width
            height: 44
            DButton {
                id: back
                objectName: "frameBack"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                kind: DButton.Ghost
                compact: true
                icon: "arrowLeft"
                text: qsTr("Back")
                action: function () { Kit.popCurrent(back) }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "frameTitle"
                anchors.centerIn: parent
                width: parent.width - 2 * (back.width + 12)
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: frame.title
                color: Theme.textStrong
                font: Theme.font(22, 700, -0.4)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }
        Flickable {
            id: scroller
            objectName: "frameScroller"
            anchors.top: header.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            width: parent.width
            contentWidth: width
            contentHeight: column.height + 32
            clip: true
            boundsBehavior: typeof frame.refresh === "function" ? Flickable.DragOverBounds : Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            onDragEnded: {
                if (contentY < -64 && typeof frame.refresh === "function")
                    frame.refresh()
            }
            Column {
                id: column
                width: parent.width
                spacing: 14
            }
        }
    }
}
