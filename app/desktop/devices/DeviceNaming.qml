import QtQml

// How a device is called where the service gives it no name: by the start of its identifier.
QtObject {
    function name(deviceId) {
        return deviceId ? qsTr("Device %1").arg(deviceId.substring(0, 8)) : qsTr("Unknown device")
    }
}
