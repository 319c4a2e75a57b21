import QtQuick
import QtQuick.Controls
import Tovra

// "Top up wallet": an amount in whole tögrög, typed or picked from the presets, becomes a QPay
// invoice. A paid top-up closes this page with the outcome true.
WalletPageFrame {
    id: page
    property var shell: null
    // Told true when a paid top-up closes this page.
    property var done: function (outcome) {}
    property bool busy: false
    property bool _alive: true
    readonly property var presets: [5000, 10000, 20000, 50000]
    readonly property real amount: PayFormat.parseMnt(amountField.text)

    function proceed() {
        if (busy || amount < 1)
            return
        busy = true
        App.wallet.requestTopup(amount).then(function (invoice) {
            if (!page._alive)
                return
            page.busy = false
            if (!invoice) {
                if (page.shell && page.shell.notices)
                    page.shell.notices.showNotice(page, App.wallet.error !== "" ? App.wallet.error
                                                                               : qsTr("Could not create the invoice."))
                return
            }
            page.StackView.view.push(Qt.resolvedUrl("../billing/TopupQrScreen.qml"), {
                invoice: invoice,
                shell: page.shell,
                done: function (outcome) { if (outcome === true) page.finish() }
            })
        })
    }

    function finish() {
        const outcome = page.done
        Kit.popCurrent(page)
        outcome(true)
    }

    objectName: "topupScreen"
    title: qsTr("Top up wallet")

    DCard {
        width: parent.width
        padding: 20
        Item {
            width: parent.width
            height: balanceValue.implicitHeight
            DText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                textStyle: DText.Body
                text: qsTr("Current balance")
            }
            Text {
                id: balanceValue
                textFormat: Text.PlainText
                objectName: "topupCurrentBalance"
                anchors.right: parent.right
                text: App.wallet.hasWallet ? App.wallet.balanceFormatted : "—"
                color: Theme.textStrong
                font: Theme.mono(18)
            }
        }
    }
    DText {
        textStyle: DText.Label
        text: qsTr("Top-up amount")
    }
    DInputBox {
        width: parent.width
        implicitHeight: 56
        TextInput {
            id: amountField
            objectName: "topupAmount"
            anchors.left: parent.left
            anchors.right: suffix.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.textStrong
            font: Theme.mono(22)
            selectionColor: Theme.withAlpha(Theme.accent, 0.4)
            validator: RegularExpressionValidator { regularExpression: /[0-9,]{0,12}/ }
            inputMethodHints: Qt.ImhDigitsOnly
            activeFocusOnTab: true
            focus: true
            clip: true
            Accessible.role: Accessible.EditableText
            Accessible.name: qsTr("Top-up amount")
            onAccepted: page.proceed()
            Text {
                textFormat: Text.PlainText
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: amountField.text === ""
                text: "0"
                color: Theme.textHint
                font: amountField.font
            }
        }
        Text {
            id: suffix
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "₮"
            color: Theme.textMuted
            font: Theme.font(20, 700)
        }
    }
    Row {
        width: parent.width
        spacing: 8
        Repeater {
            model: page.presets
            delegate: ChoiceTile {
                id: chip
                required property int modelData
                selected: page.amount === modelData
                action: function () { amountField.text = String(modelData) }
                objectName: "topupPreset_" + modelData
                width: (parent.width - 3 * parent.spacing) / 4
                height: 40
                Accessible.name: chipText.text
                Text {
                    id: chipText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: PayFormat.mnt(chip.modelData)
                    color: chip.selected ? Theme.textStrong : Theme.textMuted
                    font: Theme.font(13, 700)
                }
            }
        }
    }
    Rectangle {
        width: parent.width
        height: infoRow.implicitHeight + 24
        radius: Theme.smallCardRadius
        color: Theme.withAlpha(Theme.accent, 0.07)
        border.width: 1
        border.color: Theme.withAlpha(Theme.accent, 0.25)
        Row {
            id: infoRow
            x: 14
            y: 12
            width: parent.width - 28
            spacing: 12
            DIcon {
                name: "shield"
                size: 18
                color: Theme.accent
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width - 30
                wrapMode: Text.Wrap
                text: qsTr("Payment is made via QPay and credited to your wallet automatically.")
                color: Theme.textMuted
                font: Theme.font(12.5, 500)
                lineHeight: Theme.baseLineHeight
            }
        }
    }
    DButton {
        objectName: "topupContinue"
        fullWidth: true
        text: qsTr("Continue")
        busy: page.busy
        action: page.amount >= 1 ? page.proceed : null
    }

    Component.onDestruction: _alive = false
}
