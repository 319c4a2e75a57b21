# The signed-in shell's parts: the top menu, its buttons and the shell's icons.
qt_target_qml_sources(tovra_app QML_FILES
    desktop/shell/Glyph.qml
    desktop/shell/MenuButton.qml
    desktop/shell/TopMenu.qml)
