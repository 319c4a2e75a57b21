import QtQuick
import QtQuick.Shapes
import Tovra

// The window backdrop of the desktop pages with its child on top.
Item {
    id: surface
    default property alias content: holder.data

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 0
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: surface.width / 2
                centerY: surface.height * 0.55
                focalX: centerX
                focalY: centerY
                centerRadius: Math.min(surface.width, surface.height) * 0.96
                focalRadius: 0
                GradientStop { position: 0; color: Theme.backdropCentre }
                GradientStop { position: 0.48; color: Theme.backdropMiddle }
                GradientStop { position: 1; color: Theme.backdropEdge }
            }
            startX: 0; startY: 0
            PathLine { x: surface.width; y: 0 }
            PathLine { x: surface.width; y: surface.height }
            PathLine { x: 0; y: surface.height }
            PathLine { x: 0; y: 0 }
        }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
