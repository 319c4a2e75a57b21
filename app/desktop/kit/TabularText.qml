import QtQuick
import Tovra

// A line of text whose figures all take the same width (tabular figures), so a ticking number
// never shifts the characters around it: each digit sits centred in a cell as wide as the widest
// digit of the font. Qt 6.4 cannot switch on the font's own "tnum" feature.
Row {
    id: tabular
    property string text
    property font font: Theme.font(15, 500)
    property color color: Theme.textStrong

    readonly property real digitWidth: {
        let widest = 0
        for (let d = 0; d <= 9; ++d)
            widest = Math.max(widest, metrics.advanceWidth(String(d)))
        return Math.ceil(widest)
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: metrics
        font: tabular.font
    }
    Repeater {
        // By length, so a new value reuses the cells.
        model: tabular.text.length
        Text {
            textFormat: Text.PlainText
            required property int index
            readonly property string glyph: tabular.text.charAt(index)
            width: glyph >= "0" && glyph <= "9" ? tabular.digitWidth : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: glyph
            color: tabular.color
            font: tabular.font
            Accessible.ignored: true
        }
    }
}
