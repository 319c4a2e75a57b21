import QtQuick

Window {
    width: 1280
    height: 820
    visible: true
    color: "#070A09"
    title: "bare"
}
