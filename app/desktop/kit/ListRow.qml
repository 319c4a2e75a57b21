import QtQuick
import Tovra

// A tappable row of a list: icon tile, title, optional subtitle and a chevron. A tab stop while it
// has an action; Return, Enter and Space press it.
Item {
    id: row
    property string icon
    property string title
    property string subtitle
    property bool last: false
    property var action: null
    readonly property bool active: typeof action === "function"

    function press() {
        if (active)
            action()
    }

    activeFocusOnTab: active
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            row.press()
        }
    }
    Accessible.role: active ? Accessible.Button : Accessible.StaticText
    Accessible.name: subtitle ? title + ", " + subtitle : title
    Accessible.onPressAction: press()

    implicitHeight: Math.max(60, texts.implicitHeight + 24)

    Rectangle {
        anchors.fill: parent
        color: mouse.containsMouse ? Theme.withAlpha(Theme.accent, 0.06) : "transparent"
    }
    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 11
        color: Theme.mintSoft
        DIcon {
            anchors.centerIn: parent
            name: row.icon
            size: 18
            color: Theme.accent
        }
    }
    Column {
        id: texts
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        DText {
            objectName: "listRowTitle"
            width: parent.width
            textStyle: DText.Label
            text: row.title
        }
        DText {
            objectName: "listRowSubtitle"
            width: parent.width
            visible: !!row.subtitle
            textStyle: DText.Body
            size: 10.5
            text: row.subtitle || ""
        }
    }
    DIcon {
        id: chevron
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        name: "chevronRight"
        size: 16
        color: Theme.textHint
    }
    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.hairline
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: row.active
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: row.press()
    }
    FocusRing { offset: -2; controlRadius: 6 }
}
