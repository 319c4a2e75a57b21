import QtQuick
import Tovra
import "KeyActivation.js" as KeyActivation

// The arrangement of the confirmation dialogs: a tinted circle with an icon, a title, a message,
// an optional extra block, the red confirm button and a quiet Cancel. Confirm closes the dialog
// with true unless the owner takes the press over (confirmAction); Cancel closes it with false.
Column {
    id: body
    property var dialog
    property color tint: "#FF5A5A"
    property string iconName
    property string title
    property string message
    property string confirmText
    property bool busy: false
    property var confirmAction: null
    // What has the keyboard when the dialog opens; the confirm button unless given.
    property Item initialFocus: confirm
    default property alias extra: extraSlot.data

    spacing: 14
    topPadding: 8

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 72
        height: 72
        radius: 36
        color: Theme.withAlpha(body.tint, 0.14)
        border.width: 1.5
        border.color: Theme.withAlpha(body.tint, 0.45)
        DIcon {
            anchors.centerIn: parent
            name: body.iconName
            size: 30
            color: body.tint
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "confirmTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: body.title
        color: Theme.textStrong
        font: Theme.font(21, 800, -0.4)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        objectName: "confirmMessage"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        text: body.message
        color: Theme.textMuted
        font: Theme.font(14, 500)
        lineHeight: Theme.bodyLineHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: text.replace(/<[^>]*>/g, "")
    }
    Item {
        id: extraSlot
        width: parent.width
        height: childrenRect.height
        visible: children.length > 0
    }
    Item { width: 1; height: 2 }
    DangerButton {
        id: confirm
        objectName: "confirmButton"
        text: body.confirmText
        busy: body.busy
        action: function () {
            if (typeof body.confirmAction === "function")
                body.confirmAction()
            else
                body.dialog.done(true)
        }
    }
    QuietButton {
        id: cancel
        objectName: "confirmCancel"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Cancel")
        enabled: !body.busy
        opacity: enabled ? 1 : 0.5
        activeFocusOnTab: true
        action: function () { body.dialog.done(false) }
        Keys.onPressed: (event) => KeyActivation.press(event, cancel)
    }

    Connections {
        target: body.dialog
        function onVisibleChanged() {
            if (body.dialog.visible && body.initialFocus)
                body.initialFocus.forceActiveFocus()
        }
    }
}
