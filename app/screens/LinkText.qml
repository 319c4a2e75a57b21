import QtQuick
import Tovra

// A text link, optionally after a plain lead-in ("Don't have an account? " + "Sign up").
Row {
    id: link
    property string lead
    property string text
    property var action: null

    Text {
        visible: link.lead !== ""
        text: link.lead
        color: Theme.textMuted
        font: Theme.font(14, 500)
    }
    Text {
        text: link.text
        color: mouse.containsMouse ? Theme.secondary : Theme.accent
        font: Theme.font(14, 700)
        Accessible.role: Accessible.Link
        Accessible.name: text
        MouseArea {
            id: mouse
            anchors.fill: parent
            anchors.margins: -6
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: if (typeof link.action === "function") link.action()
        }
    }
}
