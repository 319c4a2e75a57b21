import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tovra

// The modal layer that holds the server panel, placed under the top menu and dismissed by a
// click outside it.
Popup {
    id: layer
    property real anchorTop: 104
    // What the panel shows blurred behind its glass (the page it opened over).
    property Item backdrop: null
    property var result: undefined
    property Item _focusBefore: null
    signal finished(var server)

    function choose(server) {
        result = server
        close()
    }

    readonly property real _h: parent ? parent.height : 0
    readonly property real _top: Math.min(anchorTop, Math.max(12, _h - 440))
    readonly property real _maxHeight: Math.max(0, _h - _top - 12)
    // The glass: the page behind blurred with a Gaussian of this deviation (device-independent
    // pixels). It is blurred at half resolution with half the deviation, which looks the same and
    // costs a quarter of the pixels.
    readonly property real _blurDeviation: 12

    objectName: "serverPicker"
    parent: Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 0
    width: Math.min(460, (parent ? parent.width : 460) - 32)
    x: ((parent ? parent.width : width) - width) / 2
    y: _top
    height: Math.min(panel.implicitHeight, _maxHeight)

    Overlay.modal: Rectangle {
        color: "#29050B19"
        Accessible.name: qsTr("Dismiss")
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 360; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
        NumberAnimation { property: "y"; from: layer._top - layer.height * 0.035; to: layer._top; duration: 360; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.22, 1.0, 0.36, 1.0, 1, 1] }
    }

    // The page behind the panel, blurred and clipped to the panel's corners; the panel's own
    // translucent fill lies over it.
    background: Item {
        id: glass
        ShaderEffectSource {
            id: behind
            width: parent.width / 2
            height: parent.height / 2
            visible: false
            // Only while the layer shows: a source held past that leaves the page tied to the
            // window when the layer goes (Qt 6.4), and the window's teardown then crashes.
            sourceItem: layer.visible ? layer.backdrop : null
            textureSize: Qt.size(Math.ceil(width), Math.ceil(height))
            // The panel's place in the page (the layer's x and y are window coordinates, so the
            // rectangle follows the slide-in).
            sourceRect: {
                if (!layer.backdrop)
                    return Qt.rect(0, 0, 0, 0)
                const origin = layer.backdrop.mapFromItem(null, layer.x, layer.y)
                return Qt.rect(origin.x, origin.y, layer.width, layer.height)
            }
        }
        GaussianBlur {
            id: blurred
            width: behind.width
            height: behind.height
            visible: false
            source: behind
            deviation: layer._blurDeviation / 2
            radius: Math.ceil(deviation * 3)
            samples: 2 * radius + 1
        }
        Rectangle {
            id: corners
            anchors.fill: parent
            radius: 26
            visible: false
        }
        OpacityMask {
            anchors.fill: parent
            visible: layer.backdrop !== null
            // Stretched back to the panel's size.
            source: blurred
            maskSource: corners
        }
    }
    contentItem: DesktopServers {
        id: panel
        maxHeight: layer._maxHeight
        onChosen: function (server) { layer.choose(server) }
        onCloseRequested: layer.close()
    }

    // The keyboard starts in the search field and goes back where it was. Old delays are measured
    // afresh (the container decides whether a test is due).
    onAboutToShow: {
        _focusBefore = panel.Window.activeFocusItem
        App.latency.requestMeasure(false)
    }
    onOpened: panel.focusSearch()
    onClosed: {
        Kit.returnFocus(_focusBefore)
        finished(result)
        destroy()
    }
}
