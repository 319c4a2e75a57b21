import QtQuick
import Tovra

// Asks before signing out; closes with true to go on.
ConfirmBody {
    objectName: "logoutDialog"
    iconName: "logOut"
    title: qsTr("Log out?")
    message: qsTr("You will need to sign in again.")
    confirmText: qsTr("Log out")
}
