import QtQuick
import Tovra

// A label at the left and a value component at the right.
Item {
    id: row
    property string label
    default property alias value: valueHolder.data

    implicitHeight: Math.max(labelText.implicitHeight, valueHolder.childrenRect.height) + 16
    DText {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width / 2
        textStyle: DText.Body
        size: 12
        text: row.label
    }
    Item {
        id: valueHolder
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
