# The design kit: the building blocks every desktop page and shared screen is made of, and their
# keyboard support (focus ring, the keys that press a control).
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/focus_visibility.cpp ${CMAKE_CURRENT_LIST_DIR}/focus_visibility.h)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/DesktopTokens.qml ${CMAKE_CURRENT_LIST_DIR}/Kit.qml
    PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(tovra_app QML_FILES
    desktop/kit/CircleIconButton.qml
    desktop/kit/ContentSurface.qml
    desktop/kit/DAvatar.qml
    desktop/kit/DButton.qml
    desktop/kit/DCard.qml
    desktop/kit/DDivider.qml
    desktop/kit/DIcon.qml
    desktop/kit/DInputBox.qml
    desktop/kit/DSpinner.qml
    desktop/kit/DText.qml
    desktop/kit/DToggle.qml
    desktop/kit/DecoratedBox.qml
    desktop/kit/DesktopBackButton.qml
    desktop/kit/DesktopDialog.qml
    desktop/kit/DesktopPage.qml
    desktop/kit/DesktopSplit.qml
    desktop/kit/DesktopTokens.qml
    desktop/kit/Eyebrow.qml
    desktop/kit/FeatureItem.qml
    desktop/kit/FocusRing.qml
    desktop/kit/FormNote.qml
    desktop/kit/Kit.qml
    desktop/kit/ListRow.qml
    desktop/kit/NoteCard.qml
    desktop/kit/PageHead.qml
    desktop/kit/Pill.qml
    desktop/kit/PrimaryButton.qml
    desktop/kit/QuietButton.qml
    desktop/kit/ScreenHeader.qml
    desktop/kit/StatusLine.qml
    desktop/kit/SummaryRow.qml
    desktop/kit/TabularText.qml
)
