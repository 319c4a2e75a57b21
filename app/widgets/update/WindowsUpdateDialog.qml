import QtQuick
import Tovra

// The update dialog: it runs the installer update as soon as it opens and follows it. It cannot be
// closed while the update runs; on success the application ends from inside it, and only a failed
// update offers "Close".
Column {
    id: body
    objectName: "windowsUpdateDialog"
    property var dialog
    property var result
    property AppUpdates updates: App.updates

    spacing: 14

    UpdateInstallState {
        id: run
        updates: body.updates
    }
    // The dialog hands over its properties after creation: start once they are in place.
    Component.onCompleted: Qt.callLater(function () { run.start(body.result) })

    Text {
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        text: qsTr("Update")
        color: Theme.textStrong
        font: Theme.font(20, 700, -0.3)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        textFormat: Text.PlainText
        objectName: "updateDialogMessage"
        width: parent.width
        wrapMode: Text.Wrap
        text: run.failed ? qsTr("The update could not be installed. Please try again.")
            : run.verified ? qsTr("TOVRA VPN will reopen automatically after installation.")
            : qsTr("Downloading the new version…")
        color: Theme.textMuted
        font: Theme.font(14, 500)
        lineHeight: Theme.bodyLineHeight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    UpdateProgressBar {
        objectName: "updateProgress"
        width: parent.width
        visible: !run.failed
        // The share received while the size is known; moving stripes before that and once the
        // installer is verified.
        value: run.verified ? -1 : run.progress
    }
    Item {
        width: parent.width
        // Room for the focus mark: the dialog clips its content at this edge.
        height: closeButton.height + 2 * closeButton.ringRoom
        visible: run.failed
        DButton {
            id: closeButton
            readonly property int ringRoom: 4
            objectName: "updateDialogClose"
            anchors.right: parent.right
            anchors.rightMargin: ringRoom
            anchors.verticalCenter: parent.verticalCenter
            kind: DButton.Ghost
            compact: true
            text: qsTr("Close")
            focus: true
            action: function () { body.dialog.done(undefined) }
            onVisibleChanged: if (visible) forceActiveFocus()
        }
    }
}
