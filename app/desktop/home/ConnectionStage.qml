import QtQuick
import QtQuick.Layouts
import Tovra

// The home page's stage (private to the home page): the globe with the connection ring, the
// status in large type, the connected time, the connect button and the location button, sized
// from the space it gets.
Item {
    id: stage
    property var toggleAction: function () {}
    property var locationAction: function () {}

    readonly property bool connected: App.vpn.status === VpnStatus.Connected
    readonly property bool reconnecting: App.vpn.status === VpnStatus.Reconnecting
    readonly property bool connecting: App.vpn.status === VpnStatus.Connecting || reconnecting
    readonly property bool hasServer: App.vpn.hasSelection
    readonly property var server: App.vpn.selectedServer
    readonly property real s: Math.max(1, Math.min(650, Math.min(width - 24, height - 10)))
    readonly property string phase: connected ? "connected" : connecting ? "connecting" : "idle"

    objectName: "connectionStage"

    Item {
        id: square
        width: stage.s
        height: stage.s
        anchors.centerIn: parent
        enabled: false

        TovraGlobeBackground {
            objectName: "globe"
            anchors.fill: parent
            connected: stage.connected
            flagCode: stage.server.flagCode
            label: stage.hasServer ? stage.server.displayName : ""
        }
        DesktopConnectionRing {
            objectName: "ring"
            anchors.fill: parent
            phase: stage.connected ? DesktopConnectionRing.Connected
                 : stage.connecting ? DesktopConnectionRing.Connecting : DesktopConnectionRing.Idle
        }
    }

    Column {
        anchors.centerIn: square
        width: square.width - 2 * 18
        spacing: 0

        StatusLine {
            objectName: "statusText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: stage.connected ? qsTr("Connected") : stage.reconnecting ? qsTr("Reconnecting…")
                : stage.connecting ? qsTr("Connecting...") : qsTr("Not connected")
            color: stage.connected ? "#9DD7FF" : Theme.textStrong
            font: Theme.font(Math.min(650, Math.max(280, stage.s)) / 13, 450, -1.4)
            lineHeight: 1.08
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 9 }
        Item {
            width: parent.width
            height: 22
            TabularText {
                objectName: "elapsedText"
                anchors.centerIn: parent
                // The session goes on while it is brought back.
                visible: stage.connected || stage.reconnecting
                text: App.vpn.elapsed
                color: Theme.textMuted
                font: Theme.font(15, 500)
            }
        }
        // A kill switch from a client that did not stop still blocks the device.
        Text {
            textFormat: Text.PlainText
            objectName: "leftBlockedText"
            width: parent.width
            visible: App.vpn.status === VpnStatus.Disconnected && App.vpn.leftBlocked
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("The kill switch still blocks the internet. Connect, or lift the block.")
            color: Theme.warning
            font: Theme.font(13, 500)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            textFormat: Text.PlainText
            objectName: "liftBlock"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: App.vpn.status === VpnStatus.Disconnected && App.vpn.leftBlocked
            text: qsTr("Lift the block")
            color: "#9DD7FF"
            font: Theme.font(13, 550)
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: App.vpn.requestDisconnect()
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: App.vpn.requestDisconnect()
            }
        }
        // Says for as long as it lasts that the device as a whole is not carried (the notice that
        // explains why shows once).
        Text {
            textFormat: Text.PlainText
            objectName: "scopeText"
            width: parent.width
            visible: stage.connected && App.vpn.scopeNote !== ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Only apps set to use the proxy")
            color: Theme.warning
            font: Theme.font(13, 500)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.description: App.vpn.scopeNote
        }
        Item { width: 1; height: 10 }
        Grid {
            id: buttons
            // Side by side when they fit, else on two centred lines.
            columns: toggle.width + location.width + 10 <= parent.width ? 2 : 1
            anchors.horizontalCenter: parent.horizontalCenter
            columnSpacing: 10
            rowSpacing: 8
            horizontalItemAlignment: Grid.AlignHCenter

            Rectangle {
                id: toggle
                objectName: "connectButton"
                width: Math.max(128, toggleRow.width + 16 + 5)
                height: Math.max(48, toggleRow.height + 10)
                radius: height / 2
                color: toggleMouse.pressed ? "#DDE6F5" : "#FFFFFF"
                activeFocusOnTab: true
                Keys.onPressed: function (event) {
                    if (Kit.isPressKey(event)) {
                        event.accepted = true
                        stage.toggleAction()
                    }
                }
                Accessible.role: Accessible.Button
                Accessible.name: toggleLabel.text
                Accessible.onPressAction: stage.toggleAction()
                Row {
                    id: toggleRow
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    Text {
                        id: toggleLabel
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: stage.connected || stage.reconnecting ? qsTr("Disconnect")
                            : stage.connecting ? qsTr("Cancel") : qsTr("Connect")
                        color: "#101626"
                        font: Theme.font(15, 550)
                    }
                    Rectangle {
                        width: 34
                        height: 34
                        radius: 17
                        color: "#0D1426"
                        Glyph {
                            anchors.centerIn: parent
                            name: "power"
                            size: 17
                            color: stage.phase === "idle" ? "#FFFFFF" : "#78C7FF"
                        }
                    }
                }
                MouseArea {
                    id: toggleMouse
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: stage.toggleAction()
                }
                FocusRing {}
            }

            Rectangle {
                id: location
                objectName: "locationButton"
                width: Math.max(110, locationRow.width + 26)
                height: 48
                radius: height / 2
                color: locationMouse.containsMouse ? "#CC101A30" : "#B30A1020"
                border.width: 1
                border.color: "#43AFCBFF"
                activeFocusOnTab: true
                Keys.onPressed: function (event) {
                    if (Kit.isPressKey(event)) {
                        event.accepted = true
                        stage.locationAction()
                    }
                }
                Accessible.role: Accessible.Button
                Accessible.name: locationName.text
                Accessible.onPressAction: stage.locationAction()
                // Flag, 8, name, 6, chevron.
                Row {
                    id: locationRow
                    anchors.centerIn: parent
                    spacing: 8
                    ServerLocationIcon {
                        objectName: "locationFlag"
                        anchors.verticalCenter: parent.verticalCenter
                        code: stage.hasServer ? stage.server.flagCode : ""
                        size: 21
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Text {
                            id: locationName
                            textFormat: Text.PlainText
                            objectName: "locationName"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(165, implicitWidth)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: stage.hasServer ? stage.server.displayName : qsTr("Select a server")
                            color: Theme.textStrong
                            font: Theme.font(15, 560)
                        }
                        Glyph {
                            objectName: "locationChevron"
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevronDown"
                            size: 18
                            color: Theme.textMuted
                        }
                    }
                }
                MouseArea {
                    id: locationMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: stage.locationAction()
                }
                FocusRing {}
            }
        }
    }
}
