import QtQuick
import Tovra

// The window backdrop of the desktop pages with its child on top.
Item {
    id: surface
    default property alias content: holder.data

    RadialBackdrop {
        anchors.fill: parent
        centre: Qt.point(surface.width / 2, surface.height * 0.55)
        radius: Math.min(surface.width, surface.height) * 0.96
        innerColor: Theme.backdropCentre
        middleColor: Theme.backdropMiddle
        middlePosition: 0.48
        outerColor: Theme.backdropEdge
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
