import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The dialog panel over a dimmed window. Opened through Kit.showDesktopDialog; it destroys itself
// after closing and reports the value its content closed it with (undefined when dismissed).
Popup {
    id: dialog
    property Component content
    property var contentProperties: ({})
    property bool dismissible: true
    property var result: undefined
    signal finished(var value)

    property color barrierColor: Theme.barrier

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
    leftPadding: 24
    topPadding: 20
    rightPadding: 24
    bottomPadding: 22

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
        contentHeight: body.height
        implicitHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        ScrollBar.vertical: ScrollBar { policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Loader {
            id: body
            width: scroller.width
            sourceComponent: dialog.content
            onLoaded: {
                for (const key in dialog.contentProperties)
                    item[key] = dialog.contentProperties[key]
                if ("dialog" in item)
                    item.dialog = dialog
                item.width = Qt.binding(function () { return body.width })
            }
        }
    }

    onClosed: {
        finished(result)
        destroy()
    }
}
