import QtQuick
import Tovra

// A way to reach support: a tinted circle with its glyph, a title, a subtitle and a chevron.
// The whole card reacts to a click, Enter or Space.
Item {
    id: card
    property string icon
    property color colour
    property string title
    property string subtitle
    property var action: null

    function _run() {
        if (typeof action === "function")
            action()
    }

    implicitHeight: 76
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title + ", " + subtitle
    Accessible.onPressAction: _run()
    Keys.onReturnPressed: _run()
    Keys.onEnterPressed: _run()
    Keys.onSpacePressed: _run()

    DecoratedBox {
        anchors.fill: parent
        decoration: DesktopTokens.glassCard(18, card.activeFocus ? Theme.withAlpha(Theme.accent, 0.6)
                                                                : mouse.containsMouse ? Theme.borderStrong : undefined)
    }
    Rectangle {
        id: circle
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        radius: 22
        color: Theme.withAlpha(card.colour, 0.14)
        Glyph {
            anchors.centerIn: parent
            name: card.icon
            size: 21
            color: card.colour
        }
    }
    Column {
        anchors.left: circle.right
        anchors.leftMargin: 14
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            textFormat: Text.PlainText
            width: parent.width
            elide: Text.ElideRight
            text: card.title
            color: Theme.textStrong
            font: Theme.font(15, 600)
        }
        Text {
            textFormat: Text.PlainText
            objectName: "contactSubtitle"
            width: parent.width
            elide: Text.ElideRight
            text: card.subtitle
            color: Theme.textHint
            font: Theme.font(12.5, 500)
        }
    }
    Glyph {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        name: "chevronRight"
        size: 16
        color: Theme.textHint
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card._run()
    }
}
