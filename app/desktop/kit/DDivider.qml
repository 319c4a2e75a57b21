import QtQuick
import Tovra

// A hairline with the given space above and below.
Item {
    property real margin: 0
    implicitHeight: 1 + 2 * margin
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: Theme.hairline
    }
}
