import QtQuick
import Tovra

// The 56 high bar of the shared screens: centred title, back button at the left. Back pops the
// current page; an owner may give its own back action instead.
Item {
    id: header
    property string title
    property var back: null

    implicitHeight: 56
    width: parent ? parent.width : implicitWidth

    CircleIconButton {
        objectName: "screenHeaderBack"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        diameter: 42
        icon: "arrowLeft"
        label: qsTr("Back")
        action: function () {
            if (typeof header.back === "function")
                header.back()
            else
                Kit.popCurrent(header)
        }
    }
    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: parent.width - 2 * 54
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: header.title
        color: Theme.white
        font: Theme.font(22, 600)
    }
}
