import QtQuick

// Dragging here moves the window; a double click maximises or restores it. Clicks still reach
// the controls below.
Item {
    DragHandler {
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onActiveChanged: if (active && parent.Window.window) parent.Window.window.startSystemMove()
    }
    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        onDoubleTapped: {
            const window = parent.Window.window
            if (!window)
                return
            if (window.visibility === Window.Maximized)
                window.showNormal()
            else
                window.showMaximized()
        }
    }
}
