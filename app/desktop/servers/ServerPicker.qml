import QtQuick

// The server picker: a floating panel under the top menu. It returns the chosen server and does
// not change the selection itself. The shell keeps one.
QtObject {
    readonly property Component _layer: Qt.createComponent("PickerLayer.qml")

    // Resolves with the chosen VpnServer, or undefined when dismissed.
    function showDesktopServerPicker(anchor, anchorTop) {
        return new Promise(function (resolve) {
            const layer = _layer.createObject(anchor.Window.contentItem || anchor, { anchorTop: anchorTop, backdrop: anchor })
            if (!layer) {
                console.warn("ServerPicker: cannot open", _layer.errorString())
                resolve(undefined)
                return
            }
            layer.finished.connect(resolve)
            layer.open()
        })
    }
}
