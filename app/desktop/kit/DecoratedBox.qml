import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// Draws one decoration from DesktopTokens: optional shadow, then a fill or diagonal gradient, then
// the border. Rectangle gradients only run along an axis, so the diagonal one is a Shape.
Item {
    id: box
    property var decoration: DesktopTokens.card()
    readonly property real radius: decoration.radius || 0
    readonly property bool hasGradient: decoration.gradientStart !== undefined

    Effects.RectangularGlow {
        visible: box.decoration.shadow === true
        anchors.fill: parent
        anchors.topMargin: Theme.cardShadowOffset
        anchors.bottomMargin: -Theme.cardShadowOffset
        glowRadius: Theme.cardShadowBlur / 2
        spread: 0
        cornerRadius: box.radius + glowRadius
        color: Theme.cardShadow
    }

    Shape {
        visible: box.hasGradient
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: box.width; y2: box.height
                GradientStop { position: 0; color: box.hasGradient ? box.decoration.gradientStart : "transparent" }
                GradientStop { position: 1; color: box.hasGradient ? box.decoration.gradientEnd : "transparent" }
            }
            PathSvg { path: box.roundedPath(box.width, box.height, box.radius) }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: box.radius
        color: box.hasGradient || box.decoration.color === undefined ? "transparent" : box.decoration.color
        border.width: box.decoration.borderColor === undefined ? 0 : (box.decoration.borderWidth || 1)
        border.color: box.decoration.borderColor === undefined ? "transparent" : box.decoration.borderColor
    }

    function roundedPath(w, h, r) {
        r = Math.max(0, Math.min(r, w / 2, h / 2))
        if (w <= 0 || h <= 0)
            return "M0 0"
        return "M" + r + " 0H" + (w - r) + "A" + r + " " + r + " 0 0 1 " + w + " " + r
            + "V" + (h - r) + "A" + r + " " + r + " 0 0 1 " + (w - r) + " " + h
            + "H" + r + "A" + r + " " + r + " 0 0 1 0 " + (h - r)
            + "V" + r + "A" + r + " " + r + " 0 0 1 " + r + " 0Z"
    }
}
