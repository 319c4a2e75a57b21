import QtQuick
import Tovra

// One location in the picker: flag, name and country, its delay, and a lock, check or chevron.
// The "fastest" row stands for the server it names, under a title of its own. The list moves the
// keyboard between rows and tells the row when it holds it (`focused`).
Rectangle {
    id: row
    property var server
    property bool selected: false
    property bool focused: false
    property bool fastest: false
    // Milliseconds; -1 unreachable; undefined when never measured.
    property var delayMs: undefined
    property bool measuring: false
    readonly property bool choosable: !server.unavailable && !server.isPlaceholder
    readonly property string delayText: delayMs === undefined ? "" : delayMs < 0 ? qsTr("Unreachable")
                                                                                 : qsTr("%1 ms").arg(delayMs)
    signal chosen()

    objectName: fastest ? "fastestRow" : "locationRow_" + server.id
    implicitHeight: Math.max(49, texts.height + 14) + 4
    color: "transparent"
    Accessible.role: Accessible.ListItem
    Accessible.name: fastest ? qsTr("Fastest location") + ", " + server.displayName : server.displayName
    Accessible.description: server.unavailable ? qsTr("Unavailable")
                                               : [server.countryLabel, delayText].filter(Boolean).join(", ")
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
            visible: !row.fastest
            anchors.verticalCenter: parent.verticalCenter
            code: row.server.flagCode
            size: 27
        }
        Glyph {
            x: 12
            visible: row.fastest
            anchors.verticalCenter: parent.verticalCenter
            width: 27
            height: 27
            name: "bolt"
            size: 22
            color: "#FFC857"
        }
        Column {
            id: texts
            anchors.left: flag.right
            anchors.leftMargin: 12
            anchors.right: delay.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.fastest ? qsTr("Fastest location") : row.server.displayName
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textStrong
                font: Theme.font(15, 550)
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: text !== ""
                text: row.fastest ? row.server.displayName : row.server.countryLabel
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textMuted
                font: Theme.font(13, 500)
            }
        }
        // The delay: green under 150 ms, amber under 300, red beyond; a dash when unreachable.
        Item {
            id: delay
            objectName: "delay"
            anchors.right: trailing.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: row.measuring ? 16 : figure.implicitWidth
            height: 20
            DSpinner {
                anchors.centerIn: parent
                visible: row.measuring
                size: 14
                color: "#78C7FF"
            }
            Text {
                textFormat: Text.PlainText
                id: figure
                objectName: "delayFigure"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !row.measuring && row.delayMs !== undefined
                text: row.delayMs === undefined ? "" : row.delayMs < 0 ? "\u2014" : qsTr("%1 ms").arg(row.delayMs)
                color: row.delayMs === undefined || row.delayMs < 0 ? Theme.textMuted
                       : row.delayMs < 150 ? "#2EE6A6" : row.delayMs < 300 ? "#FFC857" : "#FF7A7A"
                font: Theme.font(13, 600)
            }
        }
        Glyph {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: row.server.unavailable ? "lock" : row.selected && !row.fastest ? "checkCircle" : "chevronRight"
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
