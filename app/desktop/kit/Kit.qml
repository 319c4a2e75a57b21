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

    // The keys that press the focused control: Return, Enter and Space (not held down).
    function isPressKey(event) {
        return !event.isAutoRepeat && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                                       || event.key === Qt.Key_Space)
    }

    // Gives the keyboard back to `item` (the control that had it before a layer opened) when it
    // is still shown.
    function returnFocus(item) {
        if (item && item.visible && item.enabled)
            item.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Scrolls the nearest scrolling view around `item` so that the item is in sight, with a
    // little room around it. The window calls it for each keyboard focus change.
    function revealInView(item) {
        const margin = 12
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (!(p instanceof Flickable) || p.contentItem === item)
                continue
            const box = item.mapToItem(p.contentItem, 0, 0, item.width, item.height)
            const top = box.y - margin
            const bottom = box.y + box.height + margin
            const maxY = Math.max(0, p.contentHeight - p.height)
            if (top < p.contentY)
                p.contentY = Math.max(0, top)
            else if (bottom > p.contentY + p.height)
                p.contentY = Math.min(maxY, bottom - p.height)
            return
        }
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
