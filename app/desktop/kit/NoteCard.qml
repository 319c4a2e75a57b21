import QtQuick
import Tovra

// An explanatory card: icon, heading and text, optionally a button below.
DCard {
    id: note
    property string icon: "info"
    property string heading
    property string text
    property string buttonText
    property var buttonAction: null

    padding: 20

    Row {
        id: column
        width: parent.width
        spacing: 12
        DIcon {
            name: note.icon
            size: 19
            color: Theme.accent
        }
        Column {
            width: parent.width - 19 - parent.spacing
            spacing: 6
            DText {
                width: parent.width
                textStyle: DText.Label
                size: 12.5
                text: note.heading
            }
            DText {
                width: parent.width
                textStyle: DText.Body
                size: 12
                text: note.text
            }
            Item {
                visible: note.buttonText !== ""
                width: 1
                height: 4
            }
            DButton {
                visible: note.buttonText !== ""
                compact: true
                kind: DButton.Outline
                text: note.buttonText
                action: note.buttonAction
            }
        }
    }
}
