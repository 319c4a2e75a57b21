# The devices page: the account's signed-in devices and signing out the others.
qt_target_qml_sources(tovra_app QML_FILES
    desktop/devices/DesktopDevicesBody.qml
    desktop/devices/DeviceCard.qml
    desktop/devices/DeviceNaming.qml
    desktop/devices/DevicesScreen.qml
    desktop/devices/RemoveDeviceDialog.qml)
