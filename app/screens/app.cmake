qt_target_qml_sources(tovra_app QML_FILES
    screens/AuthScreen.qml)
