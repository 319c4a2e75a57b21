import QtQuick
import Tovra

// One notification: a tinted circle with its glyph, the title with its time at the right, and
// the text below. A highlighted one sits on an orange tint.
Item {
    id: card
    property string icon
    property color colour
    property string title
    property string time
    property string text
    property bool highlighted: false

    implicitHeight: Math.max(circle.height, texts.height) + 36
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + text + " " + time

    DecoratedBox {
        anchors.fill: parent
        decoration: card.highlighted
            ? { radius: 18, color: Theme.withAlpha("#FFA348", 0.08), borderColor: Theme.withAlpha("#FFA348", 0.45), shadow: false }
            : DesktopTokens.glassCard(18)
    }
    Rectangle {
        id: circle
        x: 18
        y: 18
        width: 42
        height: 42
        radius: 21
        color: Theme.withAlpha(card.colour, 0.14)
        Glyph {
            anchors.centerIn: parent
            name: card.icon
            size: 20
            color: card.colour
        }
    }
    Column {
        id: texts
        anchors.left: circle.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.rightMargin: 18
        y: 18
        spacing: 5
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, time.implicitHeight)
            Text {
                id: title
                textFormat: Text.PlainText
                objectName: "notificationTitle"
                anchors.left: parent.left
                anchors.right: time.left
                anchors.rightMargin: 10
                elide: Text.ElideRight
                text: card.title
                color: Theme.textStrong
                font: Theme.font(14.5, 600)
            }
            Text {
                id: time
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.baseline: title.baseline
                text: card.time
                color: Theme.textHint
                font: Theme.font(11.5, 500)
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "notificationText"
            width: parent.width
            wrapMode: Text.Wrap
            text: card.text
            color: Theme.textMuted
            font: Theme.font(13, 500)
            lineHeight: Theme.bodyLineHeight
        }
    }
}
