import QtQuick
import Tovra

// Opens the optional-update sheet and the update dialog over the window of `anchor`. The sheet
// resolves with false for "Update", true for "Later" and undefined when dismissed; the dialog
// resolves when it closes (on success the application ends from inside it).
QtObject {
    id: prompts
    // Made on first use and kept: a dialog's loader must not take them over.
    property Component _softSheet: null
    property Component _updateDialog: null

    function _component(file) {
        return Qt.createComponent(file, Component.PreferSynchronous, prompts)
    }

    function showSoftUpdate(anchor, result) {
        if (!_softSheet)
            _softSheet = _component("SoftUpdateSheet.qml")
        return Kit.showAppSheet(anchor, _softSheet, true, { result: result })
    }

    // A click outside does not close it, and neither does escape.
    function showWindowsUpdate(anchor, result, updates) {
        if (!_updateDialog)
            _updateDialog = _component("WindowsUpdateDialog.qml")
        return Kit.showDesktopDialog(anchor, _updateDialog, false, { result: result, updates: updates })
    }
}
