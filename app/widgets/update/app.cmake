# The update gate, the required-update page, the optional-update sheet, the settings page's update
# button and the update dialog, with the machinery behind them.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/app_updates.cpp ${CMAKE_CURRENT_LIST_DIR}/app_updates.h
    ${CMAKE_CURRENT_LIST_DIR}/update_prompt_states.cpp ${CMAKE_CURRENT_LIST_DIR}/update_prompt_states.h)
qt_target_qml_sources(tovra_app QML_FILES
    widgets/update/DesktopUpdateButton.qml
    widgets/update/ForceUpdateScreen.qml
    widgets/update/NotesCard.qml
    widgets/update/SoftUpdateSheet.qml
    widgets/update/UpdateCircle.qml
    widgets/update/UpdateGate.qml
    widgets/update/UpdateProgressBar.qml
    widgets/update/UpdatePrompts.qml
    widgets/update/WindowsUpdateDialog.qml)
