import QtQuick
import Tovra

// One location in the picker: flag, name and country, and a lock, check or chevron. The list
// moves the keyboard between rows and tells the row when it holds it (`focused`).
Rectangle {
    id: row
    property var server
    property bool selected: false
    property bool focused: false
    readonly property bool choosable: !server.unavailable && !server.isPlaceholder
    signal chosen()

    objectName: "locationRow_" + server.id
    implicitHeight: Math.max(49, texts.height + 14) + 4
    color: "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: server.displayName
    Accessible.description: server.unavailable ? qsTr("Unavailable") : server.countryLabel
    Accessible.focusable: true
    Accessible.focused: focused
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: if (choosable) chosen()

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 12
        color: row.selected ? "#22A0CEFF" : mouse.containsMouse && row.choosable ? "#10A0CEFF" : "transparent"
        border.width: row.selected ? 1 : 0
        border.color: "#38B8DDFF"
        opacity: row.choosable ? 1 : 0.55

        // Inside the row's edge: the list clips what lies outside it.
        FocusRing {
            focused: row.focused
            offset: -1
        }

        ServerLocationIcon {
            id: flag
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            code: row.server.flagCode
            size: 27
        }
        Column {
            id: texts
            anchors.left: flag.right
            anchors.leftMargin: 12
            anchors.right: trailing.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.server.displayName
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textStrong
                font: Theme.font(15, 550)
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                text: row.server.countryLabel
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textMuted
                font: Theme.font(13, 500)
            }
        }
        Glyph {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: row.server.unavailable ? "lock" : row.selected ? "checkCircle" : "chevronRight"
            size: 17
            color: row.selected ? "#78C7FF" : Theme.textMuted
        }
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: row.choosable
        cursorShape: Qt.PointingHandCursor
        onClicked: row.chosen()
    }
}
