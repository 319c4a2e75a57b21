import QtQuick
import QtQuick.Layouts
import Tovra

// The head of a desktop page: title, optional subtitle and an optional control at the right.
Item {
    id: head
    property string title
    property string subtitle
    property Component trailing: null

    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        width: parent.width
        spacing: 24
        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8
            DText {
                width: parent.width
                textStyle: DText.Title
                text: head.title
            }
            DText {
                width: parent.width
                visible: head.subtitle !== ""
                textStyle: DText.Body
                text: head.subtitle
            }
        }
        Loader {
            Layout.alignment: Qt.AlignTop
            sourceComponent: head.trailing
            active: head.trailing !== null
        }
    }
}
