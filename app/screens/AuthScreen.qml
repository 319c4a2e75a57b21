import QtQuick

// Placeholder until this view is built; shows its own name.
Rectangle {
    objectName: "authScreen"
    color: "#070A09"
    Text {
        anchors.centerIn: parent
        color: "#E8F0EC"
        font.pixelSize: 24
        text: "AuthScreen"
    }
}
