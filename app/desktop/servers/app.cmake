# The server picker, its panel and rows, the flag badge and the flag artwork.
qt_target_qml_sources(tovra_app QML_FILES
    desktop/servers/DesktopServers.qml
    desktop/servers/LocationRow.qml
    desktop/servers/PickerLayer.qml
    desktop/servers/ServerLocationIcon.qml
    desktop/servers/ServerPicker.qml)
# The flags at qrc:/assets/flags/<code>.svg.
file(GLOB flag_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/flags/*.svg")
qt_add_resources(tovra_app "flag_assets" PREFIX "/" BASE "${PROJECT_SOURCE_DIR}" FILES ${flag_files})
