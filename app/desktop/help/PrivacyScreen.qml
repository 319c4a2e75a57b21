import QtQuick
import QtQuick.Controls
import Tovra
import "../settings/KeyActivation.js" as KeyActivation

// The privacy policy in ten sections.
DesktopPage {
    id: page
    property var shell: null

    objectName: "privacyScreen"
    maxWidth: 830

    ExternalLinks { id: links }

    Flickable {
        id: scroller
        objectName: "privacyScroller"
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

            Item {
                width: parent.width
                height: 48
                CircleIconButton {
                    id: back
                    objectName: "privacyBack"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    diameter: 42
                    icon: "arrowLeft"
                    action: function () { Kit.popCurrent(page) }
                    activeFocusOnTab: true
                    Accessible.name: qsTr("Back")
                    Keys.onPressed: (event) => KeyActivation.press(event, back)
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    width: parent.width - 2 * 54
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    text: qsTr("Privacy Policy")
                    color: Theme.white
                    font: Theme.font(22, 600)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
            }
            Text {
                textFormat: Text.PlainText
                text: qsTr("Last updated: 2026.09.08")
                color: Theme.textHint
                font: Theme.font(12.5, 500)
            }
            Repeater {
                model: [
                    { heading: qsTr("1. Who we are"),
                      body: qsTr("Tovra VPN is operated by Tovra LLC, Ulaanbaatar, Mongolia. This policy covers the information we collect through the Tovra VPN apps and the tovra.mn website, how we use and protect it, and how it is deleted.") },
                    { heading: qsTr("2. Privacy of VPN activity"),
                      body: qsTr("We keep a strict no-log policy: we do not record the sites you visit, your DNS queries, searches, messages, downloaded content or browsing. Account and payment records are stored separately from VPN activity. We do not sell your personal information or use it for advertising, profiling or tracking by others.") },
                    { heading: qsTr("3. Information used to provide the service"),
                      body: qsTr("To provide the service we use:\n• Account data: your e-mail address, your name and a one-way hash of your password.\n• Device and sign-in data: a device identifier, the platform, sign-in and last-use time stamps, and a push token when you use notifications.\n• Plan and payment records: the plans you buy, their dates and amounts.\n• Support correspondence you send us.\n• Technical data of web requests, such as time, address and error codes, kept for security and troubleshooting.") },
                    { heading: qsTr("4. How information is used"),
                      body: qsTr("We use this information to register and sign you in, to check which plan and how many devices your account may use, to confirm orders and payments, to reset passwords, to send notifications and to answer support requests. Never enter your bank password or card details on our website: payments are processed by the payment provider and your bank.") },
                    { heading: qsTr("5. Service providers"),
                      body: qsTr("We work with QPay, the payment provider, which receives the order amount and reference; Google Firebase Cloud Messaging, which receives a push token to deliver notifications; our server infrastructure provider, which hosts the VPN and API servers (some servers are located outside Mongolia); and website hosting and e-mail services, which receive what they need to serve the website and send our e-mails. VPN activity is never passed on to anyone.") },
                    { heading: qsTr("6. Cookies and browser storage"),
                      body: qsTr("Our website uses authentication cookies to keep you signed in, stores a device identifier, keeps preview data in storage limited to the browser tab and remembers your language choice. None of this is advertising consent, and we use no advertising cookies.") },
                    { heading: qsTr("7. Retention and deletion"),
                      body: qsTr("We keep records while your account is active. After a verified deletion request, account and device records are deleted within 30 days. Financial documents may be kept separately for as long as tax and accounting law requires.") },
                    { heading: qsTr("8. Your rights"),
                      body: qsTr("You may ask to see, correct or permanently delete your information. Send the request from your registered e-mail address to %1. Never include passwords, one-time codes or bank details in a support e-mail.").arg(links.supportEmail) },
                    { heading: qsTr("9. Children’s privacy"),
                      body: qsTr("The service is not directed at children under 13, and we do not knowingly collect their information.") },
                    { heading: qsTr("10. Security and updates"),
                      body: qsTr("All connections use HTTPS/TLS, passwords are stored only as hashes, and access to records is restricted to the staff who need it. Changes to this policy appear on this page with a new date. Send privacy questions to %1.").arg(links.supportEmail) }
                ]
                delegate: Column {
                    required property var modelData
                    width: column.width
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: modelData.heading
                        color: Theme.textStrong
                        font: Theme.font(16, 700)
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: modelData.body
                        color: Theme.textMuted
                        font: Theme.font(13.5, 500)
                        lineHeight: 1.65
                    }
                }
            }
        }
    }
}
