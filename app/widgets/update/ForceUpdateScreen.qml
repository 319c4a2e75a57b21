import QtQuick
import Tovra

// The full-window page of a required update. Escape and back do nothing, and its button stays
// usable after a failed attempt. Where the update cannot be done here (no address to download
// from, or an attempt failed), it also offers the download page and Quit.
FocusScope {
    id: page
    objectName: "forceUpdateScreen"
    property var result
    // Opens the update dialog; returns a promise that settles when the dialog closes.
    property var openUpdate: null

    readonly property real columnWidth: Math.min(480, width - 2 * 40)
    // An attempt ended without the application closing: it failed or was given up.
    property bool attemptFailed: false
    readonly property bool stuck: attemptFailed || !!(result && !result.canInstall)

    function update() {
        const settled = openUpdate()
        if (settled && settled.then)
            settled.then(function () { page.attemptFailed = true })
    }

    ExternalLinks { id: links }

    Keys.onEscapePressed: function (event) { event.accepted = true }
    Keys.onBackPressed: function (event) { event.accepted = true }

    Rectangle {
        anchors.fill: parent
        color: "#0B0F0D"
    }
    ContentSurface {
        anchors.fill: parent
        opacity: 0.55
    }
    // Clicks and wheel turns stop here instead of reaching the covered pages.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function (wheel) { wheel.accepted = true }
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.bottom: actions.top
        anchors.bottomMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        width: page.columnWidth
        contentWidth: width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height

        Column {
            id: column
            width: parent.width
            y: Math.max(0, (scroller.height - height) / 2)
            spacing: 16
            topPadding: 24
            bottomPadding: 8

            UpdateCircle {
                anchors.horizontalCenter: parent.horizontalCenter
                diameter: 110
                glyphSize: 54
                glow: true
            }
            Item { width: 1; height: 4 }
            Text {
                textFormat: Text.PlainText
                objectName: "forceUpdateTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Update required")
                color: Theme.textStrong
                font: Theme.font(25, 700, -0.4)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                objectName: "forceUpdateMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("Your version (%1) is no longer supported. Please update to version %2 to continue.")
                    .arg(page.result ? page.result.currentVersion : "").arg(page.result ? page.result.latest : "")
                color: Theme.textMuted
                font: Theme.font(15, 500)
                lineHeight: Theme.bodyLineHeight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            NotesCard {
                visible: notes !== ""
                notes: page.result ? page.result.notes : ""
            }
        }
    }

    Column {
        id: actions
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        width: page.columnWidth
        spacing: 12

        PrimaryButton {
            id: updateButton
            objectName: "forceUpdateButton"
            width: parent.width
            implicitHeight: 54
            text: qsTr("Update")
            focus: true
            activeFocusOnTab: true
            border.width: activeFocus ? 2 : 0
            border.color: Theme.white
            action: page.update
            Keys.onReturnPressed: action()
            Keys.onEnterPressed: action()
            Keys.onSpacePressed: action()
        }
        Row {
            objectName: "forceUpdateFallback"
            visible: page.stuck
            width: parent.width
            spacing: 12
            DButton {
                objectName: "forceUpdateDownload"
                width: (parent.width - parent.spacing) / 2
                fullWidth: true
                kind: DButton.Outline
                text: qsTr("Open download page")
                action: function () { links.openDownloadPage() }
            }
            DButton {
                objectName: "forceUpdateQuit"
                width: (parent.width - parent.spacing) / 2
                fullWidth: true
                kind: DButton.Ghost
                text: qsTr("Quit")
                action: function () { App.updates.requestQuit() }
            }
        }
    }
}
