import QtQuick
import QtQuick.Controls
import Tovra

// The "devices" page: loads the account's sessions when opened and lets the user sign out the
// account's other devices.
Item {
    id: page
    property var shell: null
    property bool _alive: true
    // The listed devices as last derived: the devices' and the session's state change it.
    property var _devices: []

    function _refresh() {
        _devices = App.devices.listedDevices(App.auth.deviceId)
    }

    function _shown() {
        return _alive && (!page.StackView.view || page.StackView.status === StackView.Active)
    }

    function confirmRemove(device) {
        if (!App.devices.canRemoveDevice(device.id, App.auth.deviceId))
            return
        const name = naming.name(device.deviceId, device.deviceName)
        Kit.showDesktopDialog(page, removeDialog, false, { deviceName: name }).then(function (yes) {
            if (yes !== true || !page._shown() || !App.devices.canRemoveDevice(device.id, App.auth.deviceId))
                return
            App.devices.requestRevoke(device.id).then(function (removed) {
                if (!removed && page._alive && page.shell)
                    page.shell.notices.showNotice(page, App.devices.error || qsTr("Failed to remove device."))
            })
        })
    }

    objectName: "devicesScreen"

    DeviceNaming { id: naming }
    Component { id: removeDialog; RemoveDeviceDialog {} }

    Connections {
        target: App.devices
        function onStateChanged() { page._refresh() }
    }
    Connections {
        target: App.auth
        function onStateChanged() { page._refresh() }
    }

    DesktopDevicesBody {
        anchors.fill: parent
        devices: page._devices
        status: App.devices.status
        revokingId: App.devices.revokingId
        naming: naming
        remove: page.confirmRemove
        retry: function () { App.devices.requestLoad() }
    }

    Component.onCompleted: {
        _refresh()
        App.devices.requestLoad()
    }
    Component.onDestruction: _alive = false
}
