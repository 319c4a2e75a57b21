# The home tab: the connection stage and the notices and sheets a connection state asks for.
qt_target_qml_sources(tovra_app QML_FILES
    desktop/home/ConnectionStage.qml
    desktop/home/DesktopHome.qml
    desktop/home/FloatingNotice.qml
    desktop/home/VpnNotices.qml)
