import QtQuick
import Tovra

// The language sheet: Mongolian, then English, the current one marked, each named in itself so
// that a reader of either finds theirs. Choosing a row closes the sheet with its language code.
Column {
    id: picker
    property var dialog
    property string current: App.locale.languageCode
    readonly property var _languages: [
        { code: "mn", label: "Монгол" },
        { code: "en", label: "English" }
    ]

    objectName: "languagePicker"
    spacing: 10

    Text {
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Language")
        color: Theme.textStrong
        font: Theme.font(20, 800, -0.4)
        bottomPadding: 6
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Repeater {
        model: picker._languages
        delegate: Rectangle {
            id: option
            required property var modelData
            required property int index
            readonly property bool selected: modelData.code === picker.current
            function choose() { picker.dialog.done(modelData.code) }

            objectName: "language_" + modelData.code
            width: picker.width
            height: 56
            radius: 16
            color: selected ? Theme.withAlpha(Theme.active, 0.10)
                : mouse.containsMouse || activeFocus ? Theme.surfaceStrong : Theme.surface
            border.width: selected || activeFocus ? 1.5 : 1
            border.color: selected ? Theme.active : activeFocus ? Theme.withAlpha(Theme.accent, 0.6) : Theme.border
            activeFocusOnTab: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checkable: true
            Accessible.checked: selected
            Accessible.onPressAction: choose()
            Keys.onReturnPressed: choose()
            Keys.onEnterPressed: choose()
            Keys.onSpacePressed: choose()

            Text {
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                text: option.modelData.label
                color: Theme.textStrong
                font: Theme.font(15, 600)
            }
            DIcon {
                visible: option.selected
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                name: "check"
                size: 18
                color: Theme.active
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: option.choose()
            }
        }
    }

    Connections {
        target: picker.dialog
        function onVisibleChanged() {
            if (!picker.dialog.visible)
                return
            for (let i = 0; i < picker.children.length; ++i) {
                if (picker.children[i].selected)
                    picker.children[i].forceActiveFocus()
            }
        }
    }
}
