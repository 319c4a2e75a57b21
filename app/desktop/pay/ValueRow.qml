import QtQuick
import Tovra

// A summary row whose value is a text: label left, value right, the value in the strong colour
// unless another is given; a value struck through shows a price that no longer applies.
SummaryRow {
    id: row
    property string text
    property color valueColour: Theme.textStrong
    property bool struck: false
    property string valueName: ""

    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + text

    Text {
        textFormat: Text.PlainText
        objectName: row.valueName
        text: row.text
        color: row.valueColour
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: 700
        font.strikeout: row.struck
        horizontalAlignment: Text.AlignRight
    }
}
