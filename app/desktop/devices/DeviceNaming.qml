import QtQml

// How a device is called: by the name its client gave, else by the start of its identifier.
QtObject {
    function name(deviceId, deviceName) {
        if (deviceName)
            return deviceName
        return deviceId ? qsTr("Device %1").arg(deviceId.substring(0, 8)) : qsTr("Unknown device")
    }
}
