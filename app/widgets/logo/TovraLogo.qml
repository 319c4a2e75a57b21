import QtQuick

// The application icon as a size x size square. Rendered from the vector at the exact pixel size
// into a texture of its own, so it stays sharp and is never repainted with what surrounds it.
Image {
    id: logo
    property real size: 38

    objectName: "tovraLogo"
    width: size
    height: size
    source: "qrc:/assets/icon/tovra-app-icon.svg"
    sourceSize.width: Math.ceil(size * Screen.devicePixelRatio)
    sourceSize.height: Math.ceil(size * Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectFit
    smooth: true
    asynchronous: false
}
