import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tovra

// The picker's panel: a title with a close button, a search field and the catalogue's locations.
// Choosing a row reports the server; the panel changes nothing itself.
Item {
    id: panel
    signal chosen(var server)
    signal closeRequested()

    property string query: ""
    readonly property var servers: App.servers.servers
    readonly property var matches: {
        const q = query
        return servers.filter(function (s) {
            return q === "" || (s.displayName + " " + s.countryLabel + " " + s.flagCode).toLowerCase().indexOf(q) >= 0
        })
    }
    // LoadStatus values (lower-case names are out of QML's reach): 1 loading, 3 failure.
    readonly property bool loading: App.servers.status === 1 && servers.length === 0
    readonly property bool failed: App.servers.status === 3 && servers.length === 0

    function focusClose() { closeButton.forceActiveFocus() }

    objectName: "desktopServers"
    implicitWidth: 460
    implicitHeight: column.implicitHeight + 2 * 15

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: 1
            strokeColor: "#40BADBFF"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: panel.width; y2: panel.height
                GradientStop { position: 0; color: "#8A304C74" }
                GradientStop { position: 1; color: "#9A0B152D" }
            }
            readonly property real r: 26
            startX: r; startY: 0.5
            PathLine { x: panel.width - 26; y: 0.5 }
            PathArc { x: panel.width - 0.5; y: 26; radiusX: 26; radiusY: 26 }
            PathLine { x: panel.width - 0.5; y: panel.height - 26 }
            PathArc { x: panel.width - 26; y: panel.height - 0.5; radiusX: 26; radiusY: 26 }
            PathLine { x: 26; y: panel.height - 0.5 }
            PathArc { x: 0.5; y: panel.height - 26; radiusX: 26; radiusY: 26 }
            PathLine { x: 0.5; y: 26 }
            PathArc { x: 26; y: 0.5; radiusX: 26; radiusY: 26 }
        }
    }

    Column {
        id: column
        x: 15
        y: 15
        width: parent.width - 30
        spacing: 8

        Item {
            width: parent.width
            height: 40
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Select a server")
                color: Theme.textStrong
                font: Theme.font(22, 550)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            RoundButton {
                id: closeButton
                objectName: "pickerClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close")
                Accessible.name: qsTr("Close")
                background: Rectangle {
                    radius: 18
                    color: "#16B6D6FF"
                    border.width: closeButton.activeFocus ? 1 : 0
                    border.color: Theme.hairline
                }
                contentItem: Item {
                    Glyph { anchors.centerIn: parent; name: "close"; size: 18; color: Theme.textMuted }
                }
                onClicked: panel.closeRequested()
            }
        }

        Rectangle {
            width: parent.width
            height: 46
            radius: 13
            color: "#48060E20"
            border.width: 1
            border.color: search.activeFocus ? "#5578C7FF" : Theme.hairline
            Glyph {
                id: searchIcon
                x: 13
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 18
                color: Theme.textMuted
            }
            TextField {
                id: search
                objectName: "pickerSearch"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: qsTr("Search locations")
                placeholderTextColor: Theme.textMuted
                color: Theme.textStrong
                font: Theme.font(15, 500)
                background: null
                selectByMouse: true
                onTextChanged: panel.query = text.trim().toLowerCase()
            }
        }

        Item {
            width: parent.width
            height: list.visible ? list.height : state.height

            ListView {
                id: list
                objectName: "pickerList"
                visible: !panel.loading && !panel.failed && panel.matches.length > 0
                width: parent.width
                height: Math.min(contentHeight, Math.max(60, (panel.Window.height || 800) - 440 + 360))
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: panel.matches
                ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                delegate: LocationRow {
                    required property var modelData
                    width: list.width
                    server: modelData
                    selected: !modelData.isPlaceholder && modelData.id === App.vpn.selectedServer.id
                    onChosen: panel.chosen(modelData)
                }
            }

            Item {
                id: state
                visible: !list.visible
                width: parent.width
                height: 72
                DSpinner {
                    anchors.centerIn: parent
                    visible: panel.loading
                    size: 26
                    color: "#78C7FF"
                }
                Column {
                    anchors.centerIn: parent
                    visible: panel.failed
                    spacing: 4
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Couldn't load servers")
                        color: Theme.textMuted
                        font: Theme.font(14, 500)
                    }
                    Text {
                        objectName: "pickerRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Retry")
                        color: "#78C7FF"
                        font: Theme.font(15, 600)
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            cursorShape: Qt.PointingHandCursor
                            onClicked: App.servers.requestLoad()
                        }
                    }
                }
                Text {
                    objectName: "pickerEmpty"
                    anchors.centerIn: parent
                    visible: !panel.loading && !panel.failed
                    text: qsTr("No locations found")
                    color: Theme.textMuted
                    font: Theme.font(14, 500)
                }
            }
        }
    }
}
