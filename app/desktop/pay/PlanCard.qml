import QtQuick
import Tovra

// One package to choose on the plans page: icon, name and devices, the price for the whole cycle
// and what it comes to a month. The chosen one has the accent border and a check badge.
ChoiceTile {
    id: card
    property string icon
    property string title
    property string price
    property string detail

    implicitHeight: column.implicitHeight + 36
    radius: Theme.cardRadius
    selectedTint: 0.10
    Accessible.name: title + ", " + price

    Column {
        id: column
        x: 18
        y: 18
        width: parent.width - 36
        spacing: 8
        Glyph {
            name: card.icon
            size: 22
            color: card.selected ? Theme.accent : Theme.textMuted
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width - 24
            wrapMode: Text.Wrap
            text: card.title
            color: Theme.textStrong
            font: Theme.font(13, 700)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "planCardPrice"
            text: card.price
            color: Theme.textStrong
            font: Theme.font(24, 800, -0.6)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "planCardDetail"
            width: parent.width
            wrapMode: Text.Wrap
            text: card.detail
            color: Theme.textMuted
            font: Theme.font(11.5, 500)
        }
    }
    Rectangle {
        visible: card.selected
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        width: 22
        height: 22
        radius: 11
        color: Theme.accent
        DIcon {
            anchors.centerIn: parent
            name: "check"
            size: 14
            color: Theme.buttonText
        }
    }
}
