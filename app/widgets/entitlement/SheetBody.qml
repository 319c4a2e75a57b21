import QtQuick
import Tovra

// The arrangement both access sheets share: a tinted circle with an icon, a title, an
// explanation, an optional extra row, a primary and a quiet button.
Column {
    id: body
    property var dialog
    property color tint
    property real fillAlpha
    property color ring
    property string iconName
    property real iconSize
    property string title
    property string message
    property string primaryText
    default property alias extra: extraSlot.data

    spacing: 14
    topPadding: 8

    Rectangle {
        objectName: "sheetCircle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 84
        height: 84
        radius: 42
        color: Theme.withAlpha(body.tint, body.fillAlpha)
        border.width: 1.5
        border.color: body.ring
        Glyph {
            anchors.centerIn: parent
            name: body.iconName
            size: body.iconSize
            color: body.tint
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "sheetTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: body.title
        color: Theme.textStrong
        font: Theme.font(22, 800, -0.4)
        Accessible.role: Accessible.Heading
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: body.message
        color: Theme.textMuted
        font: Theme.font(14, 500)
        lineHeight: Theme.bodyLineHeight
    }
    Item {
        id: extraSlot
        width: parent.width
        height: childrenRect.height
        visible: children.length > 0 && childrenRect.height > 0
    }
    Item { width: 1; height: 2 }
    PrimaryButton {
        objectName: "sheetPrimary"
        focus: true
        implicitHeight: 52
        text: body.primaryText
        // Closes with "primary"; the opener leads on to its page.
        action: function () { body.dialog.done("primary") }
    }
    QuietButton {
        objectName: "sheetLater"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Later")
        action: function () { if (body.dialog.dismissible) body.dialog.done("later") }
    }
}
