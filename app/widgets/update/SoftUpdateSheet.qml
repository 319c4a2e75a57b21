import QtQuick
import Tovra

// The optional-update sheet: closes with false for "Update" and true for "Later".
Column {
    id: body
    objectName: "softUpdateSheet"
    property var dialog
    property var result

    spacing: 14
    topPadding: 8
    // Enter updates at once; the sheet is open by the time this runs.
    Component.onCompleted: Qt.callLater(function () { updateNow.forceActiveFocus() })

    UpdateCircle {
        anchors.horizontalCenter: parent.horizontalCenter
        diameter: 84
        glyphSize: 44
    }
    Text {
        textFormat: Text.PlainText
        objectName: "softUpdateTitle"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("New version available")
        color: Theme.textStrong
        font: Theme.font(22, 700, -0.4)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        textFormat: Text.PlainText
        objectName: "softUpdateMessage"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Tovra VPN %1 is ready. Update to get the latest improvements and fixes.")
            .arg(body.result ? body.result.latest : "")
        color: Theme.textMuted
        font: Theme.font(14, 500)
        lineHeight: Theme.bodyLineHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    NotesCard {
        visible: notes !== ""
        notes: body.result ? body.result.notes : ""
    }
    Item { width: 1; height: 2 }
    PrimaryButton {
        id: updateNow
        objectName: "softUpdateNow"
        implicitHeight: 52
        text: qsTr("Update")
        border.width: activeFocus ? 2 : 0
        border.color: Theme.white
        action: function () { body.dialog.done(false) }
    }
    QuietButton {
        objectName: "softUpdateLater"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Later")
        action: function () { body.dialog.done(true) }
    }
}
