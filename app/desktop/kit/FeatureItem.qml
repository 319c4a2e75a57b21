import QtQuick
import Tovra

// One line of a feature list with a blue check.
Row {
    property string text
    spacing: 8
    Text {
        textFormat: Text.PlainText
        text: "✓"
        color: Theme.accent
        font: Theme.font(11, 800)
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width - 16
        text: parent.text
        color: Theme.featureText
        font: Theme.font(11, 500)
        wrapMode: Text.Wrap
    }
}
