# The theme singleton and the font it loads.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
qt_target_qml_sources(tovra_app QML_FILES theme/Theme.qml)
qt_add_resources(tovra_app "tovra_fonts"
    PREFIX "/"
    BASE "${PROJECT_SOURCE_DIR}"
    FILES
        "${PROJECT_SOURCE_DIR}/assets/fonts/static/InterTight-400.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/static/InterTight-500.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/static/InterTight-600.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/static/InterTight-700.ttf"
        "${PROJECT_SOURCE_DIR}/assets/fonts/static/InterTight-800.ttf")
