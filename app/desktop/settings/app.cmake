# The Profile and Settings tabs, the profile editor and the account's dialogs.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/account_actions.cpp ${CMAKE_CURRENT_LIST_DIR}/account_actions.h
    ${CMAKE_CURRENT_LIST_DIR}/account_names.cpp ${CMAKE_CURRENT_LIST_DIR}/account_names.h
    ${CMAKE_CURRENT_LIST_DIR}/start_options.cpp ${CMAKE_CURRENT_LIST_DIR}/start_options.h
    ${CMAKE_CURRENT_LIST_DIR}/system_start_entry.cpp ${CMAKE_CURRENT_LIST_DIR}/system_start_entry.h)
if(WIN32)
    # The sign-in Run entry.
    target_link_libraries(tovra_app PRIVATE tovra_host_win32)
endif()
qt_target_qml_sources(tovra_app QML_FILES
    desktop/settings/AccountForm.qml
    desktop/settings/ConfirmBody.qml
    desktop/settings/DangerButton.qml
    desktop/settings/DeleteAccountDialog.qml
    desktop/settings/DesktopSettings.qml
    desktop/settings/EditProfileScreen.qml
    desktop/settings/KeyActivation.js
    desktop/settings/LanguagePicker.qml
    desktop/settings/LogoutDialog.qml
    desktop/settings/MenuCard.qml
    desktop/settings/PreferencesForm.qml
    desktop/settings/SettingsRow.qml)
