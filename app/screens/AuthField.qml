import QtQuick
import QtQuick.Controls
import Tovra

// A labelled input of the sign-in form. The error style shows when it has an error text or the
// error flag; below the box either the error text or the guidance line.
Column {
    id: field
    property string label
    property string placeholder
    property string errorText
    property bool errorFlag: false
    property string guidance
    property bool secret: false
    property bool hidden: true
    property bool submits: false
    property Item nextField: null
    property alias text: input.text
    property alias input: input
    readonly property bool hasError: errorText !== "" || errorFlag
    property int inputHints: Qt.ImhNone
    signal submitted()

    spacing: 8
    width: parent ? parent.width : 460

    function focusInput() { input.forceActiveFocus() }

    Text {
        textFormat: Text.PlainText
        text: field.label
        color: Theme.textStrong
        font: Theme.font(13, 600)
    }

    Rectangle {
        id: box
        width: parent.width
        height: 52
        radius: 16
        color: field.hasError ? Theme.withAlpha(Theme.danger, 0.08) : Theme.surface
        border.width: field.hasError ? 1.5 : 1
        border.color: field.hasError ? Theme.danger
            : input.activeFocus ? Theme.withAlpha(Theme.accent, 0.6) : Theme.border

        TextField {
            id: input
            objectName: field.objectName + "Input"
            anchors.left: parent.left
            anchors.right: eye.visible ? eye.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            rightPadding: eye.visible ? 4 : 16
            background: null
            color: Theme.textStrong
            placeholderText: field.placeholder
            placeholderTextColor: Theme.textHint
            selectionColor: Theme.withAlpha(Theme.accent, 0.45)
            selectedTextColor: Theme.white
            font: Theme.font(15, 500)
            echoMode: field.secret && field.hidden ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            inputMethodHints: field.inputHints
            Accessible.name: field.label
            onAccepted: {
                if (field.submits)
                    field.submitted()
                else if (field.nextField)
                    field.nextField.focusInput()
            }
        }

        Item {
            id: eye
            objectName: field.objectName + "Eye"
            visible: field.secret
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 48
            height: parent.height
            DIcon {
                anchors.centerIn: parent
                name: field.hidden ? "eye" : "eyeOff"
                size: 19
                color: Theme.textHint
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: field.hidden = !field.hidden
            }
            activeFocusOnTab: visible
            Keys.onPressed: function (event) {
                if (Kit.isPressKey(event)) {
                    event.accepted = true
                    field.hidden = !field.hidden
                }
            }
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTr("Show password")
            Accessible.checkable: true
            Accessible.checked: !field.hidden
            Accessible.onPressAction: field.hidden = !field.hidden
            Accessible.onToggleAction: field.hidden = !field.hidden
            FocusRing { offset: -6; controlRadius: 12 }
        }
    }

    Row {
        visible: field.errorText !== "" || field.guidance !== ""
        width: parent.width
        spacing: 6
        DIcon {
            visible: field.errorText !== ""
            name: "alert"
            size: 14
            color: Theme.danger
            anchors.top: parent.top
            anchors.topMargin: 1
        }
        Text {
            textFormat: Text.PlainText
            objectName: field.objectName + "Message"
            width: parent.width - 20
            text: field.errorText !== "" ? field.errorText : field.guidance
            color: field.errorText !== "" ? Theme.danger : Theme.textHint
            font: Theme.font(12.5, 500)
            wrapMode: Text.Wrap
        }
    }
}
