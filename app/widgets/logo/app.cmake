qt_target_qml_sources(tovra_app QML_FILES
    widgets/logo/TovraLogo.qml)

# The application icon in every form, at qrc:/assets/icon/ (the tray and the window use the raster
# forms, the logo and the onboarding art the vector).
file(GLOB icon_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/icon/*.svg"
    "${PROJECT_SOURCE_DIR}/assets/icon/*.ico" "${PROJECT_SOURCE_DIR}/assets/icon/png/*.png")
qt_add_resources(tovra_app "tovra_icon_assets" PREFIX "/" BASE "${PROJECT_SOURCE_DIR}" FILES ${icon_files})
