# The access guard and its sheets (plan expiring or ended, access blocked, device limit).
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/vpn_entitlement_guard.cpp ${CMAKE_CURRENT_LIST_DIR}/vpn_entitlement_guard.h)
qt_target_qml_sources(tovra_app QML_FILES
    widgets/entitlement/ExpirySheets.qml
    widgets/entitlement/AccessBlockedSheet.qml
    widgets/entitlement/DeviceLimitSheet.qml
    widgets/entitlement/SheetBody.qml)
