import QtQuick
import QtQuick.Controls
import Tovra

// Five questions; at most one answer open at a time, the first one at the start.
DesktopPage {
    id: page
    property var shell: null
    // The open question's index, or -1.
    property int expanded: 0

    objectName: "faqScreen"
    maxWidth: 780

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
            spacing: 10

            ScreenHeader {
                title: qsTr("FAQ")
            }
            Item { width: 1; height: 8 }
            Repeater {
                // Built in the binding so that every text follows a language switch.
                model: [
                    { q: qsTr("What is an Add-on?"),
                      a: qsTr("An Add-on is an extra service that adds 2 more device slots on top of your base plan. Once activated, you can use up to 4 devices at the same time.") },
                    { q: qsTr("How many devices can I use at once?"),
                      a: qsTr("The base plan supports 2 devices. With the Add-on activated, you can use up to 4 devices simultaneously.") },
                    { q: qsTr("How do I pay with QPay?"),
                      a: qsTr("Choose your plan, then scan the QPay QR code or select your banking app to pay. Your subscription activates as soon as the payment is confirmed.") },
                    { q: qsTr("How do I use my rewards?"),
                      a: qsTr("When paying for an order, you can apply up to 100% of your reward balance. Rewards accumulate as a percentage of every plan payment.") },
                    { q: qsTr("How do I use a promo code?"),
                      a: qsTr("Enter your code in the \"Promo code\" field on the payment screen and the discount is applied instantly.") }
                ]
                delegate: FaqCard {
                    required property var modelData
                    required property int index
                    objectName: "faqCard_" + index
                    width: column.width
                    question: modelData.q
                    answer: modelData.a
                    open: page.expanded === index
                    onToggled: page.expanded = page.expanded === index ? -1 : index
                }
            }
        }
    }
}
