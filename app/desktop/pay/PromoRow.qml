import QtQuick
import Tovra

// The line under the promo field: why a code was refused (red, block icon) or what an accepted
// code does (accent, check icon).
Row {
    id: row
    property bool refused: false
    property string title
    property string text
    readonly property color tone: refused ? Theme.danger : Theme.active

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ". " + text

    Glyph {
        name: row.refused ? "block" : "checkCircle"
        size: 18
        color: row.tone
    }
    Column {
        width: row.width - 28
        spacing: 2
        Text {
            textFormat: Text.PlainText
            objectName: "promoRowTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: row.title
            color: row.tone
            font: Theme.font(12.5, 700)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "promoRowText"
            width: parent.width
            wrapMode: Text.Wrap
            text: row.text
            color: Theme.textMuted
            font: Theme.font(12, 500)
            lineHeight: Theme.baseLineHeight
        }
    }
}
