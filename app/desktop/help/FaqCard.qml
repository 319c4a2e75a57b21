import QtQuick
import Tovra

// One question: its title with an arrow, and the answer below while open. A click, Enter or Space
// toggles it.
Rectangle {
    id: card
    property string question
    property string answer
    property bool open: false
    signal toggled()

    implicitHeight: content.height + 36
    radius: 18
    color: open ? Theme.withAlpha(Theme.accent, 0.06) : Theme.surface
    border.width: 1
    border.color: activeFocus ? Theme.withAlpha(Theme.accent, 0.8) : open ? Theme.withAlpha(Theme.accent, 0.45) : Theme.border
    Behavior on color { ColorAnimation { duration: 180 } }
    Behavior on border.color { ColorAnimation { duration: 180 } }
    Behavior on implicitHeight { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
    clip: true

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: question
    Accessible.description: open ? answer : ""
    Accessible.onPressAction: toggled()
    Keys.onReturnPressed: toggled()
    Keys.onEnterPressed: toggled()
    Keys.onSpacePressed: toggled()

    Column {
        id: content
        x: 20
        y: 18
        width: parent.width - 40
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, arrow.height)
            Text {
                id: title
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.right: arrow.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: card.question
                color: Theme.textStrong
                font: Theme.font(14.5, 600)
            }
            Glyph {
                id: arrow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: card.open ? "chevronUp" : "chevronDown"
                size: 18
                color: card.open ? Theme.accent : Theme.withAlpha(Theme.white, 0.4)
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "faqAnswer"
            visible: card.open
            width: parent.width
            wrapMode: Text.Wrap
            text: card.answer
            color: Theme.textMuted
            font: Theme.font(13, 500)
            lineHeight: Theme.bodyLineHeight
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.toggled()
    }
}
