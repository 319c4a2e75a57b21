import QtQuick
import Tovra

// A row of a settings menu card: icon tile, title, optional trailing text and a chevron. Click,
// Enter or Space runs the action.
FocusScope {
    id: row
    property string icon
    property string title
    property string trailing
    property bool last: false
    property var action: null

    implicitHeight: 60
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: trailing !== "" ? title + ", " + trailing : title
    Accessible.onPressAction: row._run()

    function _run() {
        if (typeof action === "function")
            action()
    }

    Keys.onReturnPressed: _run()
    Keys.onEnterPressed: _run()
    Keys.onSpacePressed: _run()

    Rectangle {
        anchors.fill: parent
        color: mouse.containsMouse || row.activeFocus ? Theme.withAlpha(Theme.accent, 0.06) : "transparent"
        border.width: row.activeFocus ? 1 : 0
        border.color: Theme.withAlpha(Theme.accent, 0.6)
    }
    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 11
        color: Theme.mintSoft
        Glyph {
            anchors.centerIn: parent
            name: row.icon
            size: 18
            color: Theme.accent
        }
    }
    Text {
        textFormat: Text.PlainText
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: trailingText.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: row.title
        color: Theme.textStrong
        font: Theme.font(14, 600)
    }
    Text {
        id: trailingText
        textFormat: Text.PlainText
        objectName: "settingsRowTrailing"
        anchors.right: chevron.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: row.trailing
        color: Theme.textMuted
        font: Theme.font(13, 500)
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
    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        height: 1
        color: Theme.hairline
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row._run()
    }
}
