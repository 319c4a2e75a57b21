import QtQuick
import QtQuick.Controls
import Tovra
import "KeyActivation.js" as KeyActivation

// Edits the name the profile shows. The service keeps no name, so it is kept on this computer
// for this account (AccountActions); the e-mail cannot be changed here.
DesktopPage {
    id: page
    property var shell: null

    function save() {
        if (!App.account.saveDisplayName(nameField.text)) {
            _notify(qsTr("Could not save the profile."), "#FF5A5A")
            return
        }
        _notify(qsTr("Profile saved."), Theme.active)
        Kit.popCurrent(page)
    }

    function _photoSoon() {
        _notify(qsTr("Photo change is coming soon."), Theme.active)
    }

    function _notify(text, colour) {
        if (shell)
            shell.notices.showNotice(page, text, colour)
    }

    objectName: "editProfileScreen"
    maxWidth: 720

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 56
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 24
            width: parent.width
            spacing: 18

            ScreenHeader {
                title: qsTr("Edit profile")
            }

            Item {
                width: parent.width
                height: 112
                DAvatar {
                    id: avatar
                    objectName: "editProfileAvatar"
                    anchors.centerIn: parent
                    width: 96
                    height: 96
                    radius: 48
                    initials: App.account.initials
                }
                Rectangle {
                    id: badge
                    objectName: "photoBadge"
                    x: avatar.x + avatar.width - width + 2
                    y: avatar.y + avatar.height - height + 2
                    width: 32
                    height: 32
                    radius: 16
                    color: Theme.active
                    border.width: activeFocus ? 2 : 0
                    border.color: Theme.white
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Change photo")
                    Accessible.onPressAction: page._photoSoon()
                    Keys.onReturnPressed: page._photoSoon()
                    Keys.onEnterPressed: page._photoSoon()
                    Keys.onSpacePressed: page._photoSoon()
                    Glyph {
                        anchors.centerIn: parent
                        name: "camera"
                        size: 16
                        color: Theme.buttonText
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page._photoSoon()
                    }
                }
            }

            AuthField {
                id: nameField
                objectName: "profileName"
                label: qsTr("Full name")
                placeholder: qsTr("Your name")
                submits: true
                onSubmitted: page.save()
                Component.onCompleted: text = App.account.displayName
            }

            Column {
                width: parent.width
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    text: qsTr("Email")
                    color: Theme.textStrong
                    font: Theme.font(13, 600)
                }
                Rectangle {
                    width: parent.width
                    height: 52
                    radius: 16
                    color: Theme.withAlpha(Theme.white, 0.03)
                    border.width: 1
                    border.color: Theme.border
                    Accessible.role: Accessible.StaticText
                    Accessible.name: qsTr("Email") + ": " + App.auth.email
                    Text {
                        textFormat: Text.PlainText
                        objectName: "profileEmail"
                        anchors.left: parent.left
                        anchors.leftMargin: 16
                        anchors.right: lock.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: App.auth.email
                        color: Theme.textMuted
                        font: Theme.font(15, 500)
                    }
                    Glyph {
                        id: lock
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock"
                        size: 17
                        color: Theme.textHint
                    }
                }
            }

            Item { width: 1; height: 4 }

            PrimaryButton {
                id: saveButton
                objectName: "saveProfile"
                implicitHeight: 56
                text: qsTr("Save")
                activeFocusOnTab: true
                action: page.save
                Keys.onPressed: (event) => KeyActivation.press(event, saveButton)
            }
        }
    }

    Component.onCompleted: nameField.focusInput()
}
