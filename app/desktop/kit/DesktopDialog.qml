import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The dialog panel over a dimmed window. Opened through Kit.showDesktopDialog; it destroys itself
// after closing and reports the value its content closed it with (undefined when dismissed).
// The keyboard stays inside while it is open: it starts on the content's control marked
// `focus: true`, else on its first control; Tab cycles through the content, Esc dismisses it
// when it is dismissible; closed, it gives the keyboard back to the control that had it.
Popup {
    id: dialog
    property Component content
    property var contentProperties: ({})
    property bool dismissible: true
    property var result: undefined
    signal finished(var value)

    property color barrierColor: Theme.barrier
    property Item _focusBefore: null

    // Closes with a value for the caller.
    function done(value) {
        result = value
        visible = false
    }

    objectName: "desktopDialog"
    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: dismissible ? Popup.CloseOnPressOutside | Popup.CloseOnEscape : Popup.NoAutoClose
    anchors.centerIn: parent
    width: Math.min(Theme.dialogWidth, parent ? parent.width - 2 * 20 : Theme.dialogWidth)
    height: Math.min(implicitHeight, parent ? parent.height - Theme.dialogWindowMargin : implicitHeight)
    // The scroller reaches into the padding by the room a focus ring needs (it clips), and the
    // content keeps the panel's padding of 24 / 20 / 24 / 22.
    readonly property real _ringRoom: 5
    leftPadding: 24 - _ringRoom
    topPadding: 20 - _ringRoom
    rightPadding: 24 - _ringRoom
    bottomPadding: 22 - _ringRoom

    Overlay.modal: Rectangle {
        objectName: "dialogBarrier"
        color: dialog.barrierColor
        Accessible.name: "dismiss"
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.dialogTransitionMs; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: Theme.dialogTransitionMs; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.dialogTransitionMs; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 1; to: 0.96; duration: Theme.dialogTransitionMs; easing.type: Easing.OutCubic }
    }

    background: Item {
        Effects.RectangularGlow {
            anchors.fill: parent
            anchors.topMargin: 35
            anchors.bottomMargin: -35
            glowRadius: 50
            spread: 0
            cornerRadius: Theme.dialogRadius + glowRadius
            color: Theme.dialogShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: Theme.dialogRadius
            color: Theme.dialogPanel
            border.width: 1
            border.color: Theme.borderStrong
        }
    }

    contentItem: Flickable {
        id: scroller
        objectName: "dialogScroller"
        clip: true
        contentWidth: width
        contentHeight: body.height + 2 * dialog._ringRoom
        implicitHeight: contentHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        // The content, built for this dialog and destroyed with it; the caller keeps its component.
        FocusScope {
            id: body
            property Item item: null
            x: dialog._ringRoom
            y: dialog._ringRoom
            width: scroller.width - 2 * dialog._ringRoom
            height: item ? item.height : 0
            focus: true
        }
    }

    Component.onCompleted: {
        if (!content)
            return
        const item = content.createObject(body, contentProperties)
        if (!item) {
            console.warn("DesktopDialog: cannot build its content", content.errorString())
            return
        }
        if ("dialog" in item)
            item.dialog = dialog
        item.width = Qt.binding(function () { return body.width })
        body.item = item
    }

    function _holds(item) {
        for (let p = item; p; p = p.parent) {
            if (p === body)
                return true
        }
        return false
    }

    onAboutToShow: _focusBefore = body.Window.activeFocusItem
    onOpened: {
        if (!_holds(body.Window.activeFocusItem)) {
            const first = body.nextItemInFocusChain(true)
            if (_holds(first))
                first.forceActiveFocus(Qt.TabFocusReason)
        }
    }
    onClosed: {
        Kit.returnFocus(_focusBefore)
        finished(result)
        destroy()
    }
}
