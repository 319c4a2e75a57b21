# The notifications page.
qt_target_qml_sources(tovra_app QML_FILES
    desktop/notifications/NotificationCard.qml
    desktop/notifications/NotificationsScreen.qml)
