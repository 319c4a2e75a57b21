import QtQuick
import Tovra

// The head of a payment page: "Back" above the page's title and subtitle, with an optional
// control at the right.
Column {
    id: head
    property string title
    property string subtitle
    property Component trailing: null

    spacing: 10
    DButton {
        id: back
        objectName: "payBack"
        kind: DButton.Ghost
        compact: true
        icon: "arrowLeft"
        text: qsTr("Back")
        action: function () { Kit.popCurrent(back) }
    }
    PageHead {
        width: parent.width
        title: head.title
        subtitle: head.subtitle
        trailing: head.trailing
    }
}
