import QtQuick
import Tovra

// The release notes of an update in a glass card, as the service sent them (plain text).
DCard {
    id: card
    property string notes

    objectName: "notesCard"
    width: parent ? parent.width : implicitWidth
    padding: 16
    decoration: DesktopTokens.glassCard(Theme.smallCardRadius)

    Column {
        width: parent.width
        spacing: 6
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("What's new")
            color: Theme.textMuted
            font: Theme.font(13, 600)
            Accessible.role: Accessible.Heading
        }
        Text {
            objectName: "notesText"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: card.notes
            color: Theme.textStrong
            font: Theme.font(14, 500)
            lineHeight: 1.35
        }
    }
}
