import QtQuick
import Tovra

// The row of the amount to pay: its label at the left, the amount large in the accent colour.
Item {
    id: row
    property string label
    property string value
    property color colour: Theme.accent

    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight) + 12
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + value

    DText {
        id: labelText
        anchors.left: parent.left
        anchors.right: valueText.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        textStyle: DText.Label
        size: 13
        text: row.label
    }
    Text {
        id: valueText
        textFormat: Text.PlainText
        objectName: "totalValue"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        color: row.colour
        font: Theme.font(26, 800, -0.6)
    }
}
