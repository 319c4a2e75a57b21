import QtQuick
import Tovra

// The device-limit sheet: every VPN device slot is taken; leads to the devices page.
SheetBody {
    objectName: "deviceLimitSheet"
    tint: Theme.active
    fillAlpha: 0.10
    ring: Theme.accentBorder
    iconName: "lockedDevice"
    iconSize: 40
    title: qsTr("Device limit reached")
    message: qsTr("All VPN device slots on your plan are in use by other devices. Remove one under “My devices” and try connecting again.")
    primaryText: qsTr("My devices")
}
