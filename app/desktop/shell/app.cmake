# The signed-in shell's parts: the top menu, its buttons, the shell's icons and the placeholder
# of tabs whose pages come later.
qt_target_qml_sources(tovra_app QML_FILES
    desktop/shell/Glyph.qml
    desktop/shell/MenuButton.qml
    desktop/shell/TabPlaceholder.qml
    desktop/shell/TopMenu.qml)
