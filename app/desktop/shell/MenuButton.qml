import QtQuick
import Tovra

// One item of the top menu. Selected items get strong text on a light fill; the Profile item
// always has strong text and an outline. A tab stop; Return, Enter and Space press it.
Rectangle {
    id: button
    property string text
    property string icon
    property bool selected: false
    property bool outlined: false
    signal clicked()

    implicitWidth: Math.max(48, content.width + 24)
    implicitHeight: 42
    radius: 21
    color: selected ? "#19E2EEFF" : mouse.containsMouse ? "#0DE2EEFF" : "transparent"
    border.width: outlined ? 1 : 0
    border.color: "#43A9C8FF"
    activeFocusOnTab: true
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            button.clicked()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: clicked()

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 7
        Glyph {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: 17
            color: label.color
        }
        Text {
            id: label
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.selected || button.outlined ? Theme.textStrong : "#C5D3ED"
            font: Theme.font(15, 500)
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    FocusRing {}
}
