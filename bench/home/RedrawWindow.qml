import QtQuick

// A window of the client's size whose whole content changes every frame: what drawing each frame
// in full costs on this machine, and nothing else.
Window {
    width: 1280
    height: 820
    visible: true
    title: "redraw"

    Rectangle {
        anchors.fill: parent
        NumberAnimation on opacity { from: 0.5; to: 1.0; duration: 1000; loops: Animation.Infinite }
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#070A09" }
            GradientStop { position: 1.0; color: "#1F4D3A" }
        }
    }
}
