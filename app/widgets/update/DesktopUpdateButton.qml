import QtQuick
import Tovra

// The update block of the settings page's App card: "Check for updates", "Update" once a check
// found an installable version, and a status line below. It needs no parameters:
//
//     DesktopUpdateButton { width: parent.width }
Column {
    id: block
    objectName: "desktopUpdateButton"
    property AppUpdates updates: App.updates
    readonly property UpdatePrompts prompts: UpdatePrompts {}

    function open() {
        if (!checker.beginOpen())
            return
        prompts.showWindowsUpdate(block, checker.result, updates).then(function () { checker.endOpen() },
                                                                     function () { checker.endOpen() })
    }

    spacing: 10
    width: parent ? parent.width : implicitWidth

    UpdateButtonState {
        id: checker
        updates: block.updates
    }

    Flow {
        width: parent.width
        spacing: 10

        DButton {
            id: checkButton
            objectName: "checkUpdatesButton"
            kind: DButton.Outline
            compact: true
            icon: "refresh"
            text: qsTr("Check for updates")
            busy: checker.checking
            action: checker.opening ? null : function () { checker.check() }
        }
        DButton {
            objectName: "installUpdateButton"
            visible: checker.hasResult && checker.result.canInstall
            kind: DButton.Primary
            compact: true
            icon: "systemUpdate"
            text: qsTr("Update")
            busy: checker.opening
            action: checker.checking ? null : function () { block.open() }
        }
    }

    DText {
        objectName: "updateStatus"
        width: parent.width
        visible: text !== ""
        textStyle: DText.Body
        size: 12
        text: checker.failed ? qsTr("Could not check for updates. Please try again shortly.")
            : !checker.hasResult ? ""
            : !checker.result.hasUpdate ? qsTr("You are using the latest version, %1.").arg(checker.result.currentVersion)
            : checker.result.canInstall ? qsTr("Tovra VPN %1 is ready. Update to get the latest improvements and fixes.").arg(checker.result.latest)
            : qsTr("The download link for the new version is not available yet.")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
