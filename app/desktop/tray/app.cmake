target_sources(tovra_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tray_menu.cpp ${CMAKE_CURRENT_LIST_DIR}/tray_menu.h
    ${CMAKE_CURRENT_LIST_DIR}/desktop_tray.cpp ${CMAKE_CURRENT_LIST_DIR}/desktop_tray.h)
# Used when the icon is not found beside the executable.
qt_add_resources(tovra_app "tray_assets"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES "${PROJECT_SOURCE_DIR}/assets/icon/tray_icon.ico")
