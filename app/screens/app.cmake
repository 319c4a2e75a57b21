# Shared screens: sign-in and registration with its desktop layout, and password recovery.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reset_code_window.cpp ${CMAKE_CURRENT_LIST_DIR}/reset_code_window.h)
qt_target_qml_sources(tovra_app QML_FILES
    screens/AuthAside.qml
    screens/AuthField.qml
    screens/AuthScreen.qml
    screens/CodeStatusBanner.qml
    screens/DesktopAuthLayout.qml
    screens/DeviceLimitDialog.qml
    screens/ForcedLogoutBanner.qml
    screens/ForgotPasswordScreen.qml
    screens/LinkText.qml
    screens/PasswordChangedView.qml
    screens/RecoveryNotices.qml
    screens/ResendLine.qml
    screens/ResetPasswordScreen.qml
    screens/Snackbar.qml
    screens/WindowDragArea.qml
)
