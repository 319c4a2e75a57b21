import QtQuick
import Tovra

// Asks before another device is signed out; closes with true to go on.
ConfirmBody {
    property string deviceName

    objectName: "removeDeviceDialog"
    tint: "#FFA348"
    iconName: "exclamation"
    title: qsTr("Remove this device?")
    message: qsTr("%1 will lose its connection. You can sign in again later.")
        .arg("<b>" + deviceName.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") + "</b>")
    confirmText: qsTr("Remove")
}
