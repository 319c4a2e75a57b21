qt_target_qml_sources(tovra_app QML_FILES
    desktop/DesktopShell.qml
    desktop/DesktopOnboarding.qml)
