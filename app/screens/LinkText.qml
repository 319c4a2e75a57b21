import QtQuick
import Tovra

// A text link, optionally after a plain lead-in ("Don't have an account? " + "Sign up"). The
// link's words are a tab stop; Return, Enter and Space follow it.
Row {
    id: link
    property string lead
    property string text
    property var action: null

    function follow() {
        if (typeof action === "function")
            action()
    }

    Text {
        textFormat: Text.PlainText
        visible: link.lead !== ""
        text: link.lead
        color: Theme.textMuted
        font: Theme.font(14, 500)
    }
    Text {
        textFormat: Text.PlainText
        objectName: "linkWords"
        text: link.text
        color: mouse.containsMouse ? Theme.secondary : Theme.accent
        font: Theme.font(14, 700)
        activeFocusOnTab: true
        Keys.onPressed: function (event) {
            if (Kit.isPressKey(event)) {
                event.accepted = true
                link.follow()
            }
        }
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.onPressAction: link.follow()
        MouseArea {
            id: mouse
            anchors.fill: parent
            anchors.margins: -6
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: link.follow()
        }
        FocusRing { offset: 4; controlRadius: 4 }
    }
}
