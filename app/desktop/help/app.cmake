# The help, FAQ and privacy pages, and the one way out to the desktop's URL handler.
target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/external_links.cpp ${CMAKE_CURRENT_LIST_DIR}/external_links.h)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/external_links.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    TOVRA_SUPPORT_EMAIL="${TOVRA_SUPPORT_EMAIL}" TOVRA_SUPPORT_PAGE="${TOVRA_SUPPORT_PAGE}"
    TOVRA_DOWNLOAD_PAGE="${TOVRA_DOWNLOAD_PAGE}")
qt_target_qml_sources(tovra_app QML_FILES
    desktop/help/ContactCard.qml
    desktop/help/FaqCard.qml
    desktop/help/FaqScreen.qml
    desktop/help/HelpScreen.qml
    desktop/help/PrivacyScreen.qml)
