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
        // A layout, not a Column: a page built at zero width (as a stack builds it) would keep
        // its title and subtitle on top of each other.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8
            DText {
                Layout.fillWidth: true
                textStyle: DText.Title
                text: head.title
            }
            DText {
                Layout.fillWidth: true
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
