import QtQuick
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The picture of an article, cropped to fill and clipped to rounded corners. Shows nothing until
// it has loaded, so the owner's placeholder stays visible while it loads and when it fails.
Item {
    id: picture
    property url source
    property real radius: 0
    readonly property bool ready: image.status === Image.Ready

    Image {
        id: image
        anchors.fill: parent
        source: picture.source
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        visible: false
    }
    Rectangle {
        id: mask
        anchors.fill: parent
        radius: picture.radius
        visible: false
    }
    Effects.OpacityMask {
        objectName: "newsPicture"
        anchors.fill: parent
        visible: picture.ready
        source: image
        maskSource: mask
    }
}
