# The access guard, the two expiry sheets and the plan badge.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/vpn_entitlement_guard.cpp ${CMAKE_CURRENT_LIST_DIR}/vpn_entitlement_guard.h)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/ExpirySheets.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(tovra_app QML_FILES
    widgets/entitlement/ExpirySheets.qml
    widgets/entitlement/AccessBlockedSheet.qml
    widgets/entitlement/DeviceLimitSheet.qml
    widgets/entitlement/PlanBadge.qml
    widgets/entitlement/SheetBody.qml)
