# Shared screens: sign-in and registration with its desktop layout.
qt_target_qml_sources(tovra_app QML_FILES
    screens/AuthAside.qml
    screens/AuthField.qml
    screens/AuthScreen.qml
    screens/DesktopAuthLayout.qml
    screens/DeviceLimitDialog.qml
    screens/ForcedLogoutBanner.qml
    screens/LinkText.qml
    screens/Snackbar.qml
    screens/WindowDragArea.qml
)
