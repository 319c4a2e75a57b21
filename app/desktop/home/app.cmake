# The home tab: the connection stage and the notices and sheets a connection state asks for.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/VpnNotices.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(tovra_app QML_FILES
    desktop/home/ConnectionStage.qml
    desktop/home/DesktopHome.qml
    desktop/home/FloatingNotice.qml
    desktop/home/VpnNotices.qml)
