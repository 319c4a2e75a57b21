pragma Singleton
import QtQuick
import QtQuick.Controls

// Window-wide helpers of the kit: dialogs and sheets over the window, and going back a page.
QtObject {
    id: kit
    readonly property Component _dialog: Qt.createComponent("DesktopDialog.qml")

    // Opens `content` (a Component) centred over the window of `anchor` (any item in it).
    // Returns a Promise that resolves with the value the content closes with (dialog.done(value))
    // or undefined when dismissed. The content may declare `property var dialog` to get its host.
    // `options` may set barrierColor.
    function showDesktopDialog(anchor, content, dismissible, properties, options) {
        return new Promise(function (resolve) {
            const settings = {
                content: content,
                contentProperties: properties || {},
                dismissible: dismissible === undefined ? true : dismissible
            }
            if (options && options.barrierColor !== undefined)
                settings.barrierColor = options.barrierColor
            const host = kit._dialog.createObject(anchor.Window.contentItem || anchor, settings)
            if (!host) {
                console.warn("Kit: cannot open dialog", kit._dialog.errorString())
                resolve(undefined)
                return
            }
            host.finished.connect(resolve)
            host.open()
        })
    }

    // Sheets of the shared screens open as centred dialogs on the desktop.
    function showAppSheet(anchor, content, dismissible, properties, options) {
        return showDesktopDialog(anchor, content, dismissible, properties, options)
    }

    // Pops the page that holds `item` when its stack has a page below it. True when it did.
    function popCurrent(item) {
        for (let p = item; p; p = p.parent) {
            const view = p.StackView ? p.StackView.view : null
            if (view && view.depth > 1) {
                view.pop()
                return true
            }
        }
        return false
    }
}
