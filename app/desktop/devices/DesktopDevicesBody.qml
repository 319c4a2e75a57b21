import QtQuick
import QtQuick.Controls
import Tovra
import "../settings/KeyActivation.js" as KeyActivation

// The devices page's content: the signed-in devices in rows of two, the current one first and
// marked, the others with Remove where the user may sign them out.
Item {
    id: body
    // As DevicesCubit.listedDevices gives them.
    property var devices: []
    property int status: 0
    property string revokingId
    property DeviceNaming naming
    property var remove: function (device) {}
    property var retry: function () {}

    readonly property bool loading: devices.length === 0 && (status === LoadStatus.Initial || status === LoadStatus.Loading)
    readonly property bool failed: status === LoadStatus.Failure
    readonly property real contentWidth: Math.min(760, width - 48)
    readonly property real cardWidth: (contentWidth - grid.columnSpacing) / 2

    objectName: "devicesBody"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 24 + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 24
            width: body.contentWidth
            spacing: 16

            DesktopBackButton {
                id: back
                activeFocusOnTab: true
                Keys.onPressed: (event) => KeyActivation.press(event, back)
            }

            PageHead {
                width: parent.width
                title: qsTr("My devices")
                subtitle: qsTr("You cannot remove this device here. You can sign out other devices.")
                trailing: body.loading ? null : countPill
            }

            DCard {
                objectName: "devicesFailure"
                visible: body.failed
                width: parent.width
                implicitHeight: 76
                Text {
                    textFormat: Text.PlainText
                    anchors.left: parent.left
                    anchors.right: retryButton.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Failed to load devices.")
                    color: "#FF5A5A"
                    font: Theme.font(14, 600)
                }
                DButton {
                    id: retryButton
                    objectName: "devicesRetry"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    kind: DButton.Ghost
                    compact: true
                    text: qsTr("Retry")
                    action: body.retry
                    activeFocusOnTab: true
                    Keys.onPressed: (event) => KeyActivation.press(event, retryButton)
                }
            }

            Item {
                visible: body.loading
                width: parent.width
                height: 120
                DSpinner {
                    objectName: "devicesSpinner"
                    anchors.centerIn: parent
                    size: 28
                    color: Theme.accent
                }
            }

            Grid {
                id: grid
                visible: !body.loading && body.devices.length > 0
                columns: 2
                columnSpacing: 12
                rowSpacing: 12
                Repeater {
                    model: body.devices
                    delegate: DeviceCard {
                        required property var modelData
                        width: body.cardWidth
                        device: modelData
                        name: body.naming ? body.naming.name(modelData.deviceId, modelData.deviceName) : ""
                        revoking: body.revokingId !== "" && body.revokingId === modelData.id
                        remove: body.remove
                    }
                }
            }

            DCard {
                objectName: "noDevices"
                visible: !body.loading && body.devices.length === 0 && !body.failed
                width: parent.width
                implicitHeight: 72
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("No signed-in devices.")
                    color: Theme.textMuted
                    font: Theme.font(14, 500)
                }
            }
        }
    }

    Component {
        id: countPill
        Pill {
            objectName: "devicesCount"
            colour: "#01A0FE"
            text: qsTr("%1 signed-in devices").arg(body.devices.length)
        }
    }
}
