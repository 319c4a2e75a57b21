import QtQuick
import QtQuick.Controls
import Tovra

// Ways to reach support: a chat on the messaging page and e-mail. Addresses leave the
// application only through ExternalLinks.
DesktopPage {
    id: page
    property var shell: null
    property bool _alive: true

    function _notify(text, colour) {
        if (shell)
            shell.notices.showNotice(page, text, colour)
    }

    function _opened(ok) {
        if (!ok && _alive)
            _notify(qsTr("Could not open the link."), "#FF5A5A")
    }

    objectName: "helpScreen"
    maxWidth: 820

    ExternalLinks { id: links }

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
            spacing: 12

            ScreenHeader {
                title: qsTr("Help & Support")
            }
            Item { width: 1; height: 6 }
            ContactCard {
                // The chat that exists is the service's Messenger page.
                objectName: "contactMessenger"
                width: parent.width
                icon: "bubble"
                colour: "#58AAFF"
                title: qsTr("Chat with us")
                subtitle: links.supportPageShort
                action: function () { page._opened(links.openSupportPage()) }
            }
            ContactCard {
                objectName: "contactEmail"
                width: parent.width
                icon: "mail"
                colour: "#2EE6A6"
                title: qsTr("Send an email")
                subtitle: links.supportEmail
                action: function () { page._opened(links.mailSupport()) }
            }
            Row {
                topPadding: 8
                spacing: 8
                Glyph {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "clock"
                    size: 15
                    color: Theme.textHint
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Support hours: 24/7 in Mongolian")
                    color: Theme.textHint
                    font: Theme.font(13, 500)
                }
            }
        }
    }

    Component.onDestruction: _alive = false
}
