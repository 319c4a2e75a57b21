import QtQuick

// Shown while the stored session is restored: the background colour and nothing else.
Rectangle {
    objectName: "splash"
    color: "#070A09"
}
