import QtQuick
import QtQuick.Controls
import Tovra

// How a QPay invoice is drawn on the desktop: the page head with Cancel; a card with the amount,
// the QR code, the waiting state and "Check payment"; beside it how to pay from a phone, the
// payment code to copy and the banks that take the code.
DesktopSplit {
    id: layout
    required property var view
    readonly property var watch: view.watch

    objectName: "qpayLayout"

    head: PageHead {
        title: layout.view.title
        subtitle: layout.watch.timedOut ? layout.view.timedOutText : qsTr("Scan the QR code with the banking app on your phone.")
        trailing: Component {
            DButton {
                objectName: "qpayCancel"
                kind: DButton.Ghost
                compact: true
                text: qsTr("Cancel")
                action: layout.view.cancel
            }
        }
    }

    firstStack: [
        DCard {
            objectName: "qpayMainCard"
            implicitHeight: mainColumn.implicitHeight + 2 * padding
            padding: 24

            Column {
                id: mainColumn
                width: parent.width
                spacing: 16

                DesktopQpayHeader {
                    width: parent.width
                    eyebrow: layout.view.eyebrow
                    amount: layout.view.amount
                    pill: layout.view.pill
                }
                Pill {
                    objectName: "qpayTestPill"
                    visible: layout.view.mock
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Test environment — payment is not real")
                    colour: Theme.warning
                }
                QpayQrCard {
                    anchors.horizontalCenter: parent.horizontalCenter
                    picture: layout.view.qrImage
                    payload: layout.view.qrText
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Scan the QR code with your phone's banking app.")
                    color: Theme.textMuted
                    font: Theme.font(12.5, 500)
                }
                Rectangle {
                    // The waiting state, or the end of automatic checking
                    objectName: "qpayStatusBox"
                    readonly property color tone: layout.watch.timedOut ? Theme.warning : Theme.active
                    width: parent.width
                    height: statusRow.implicitHeight + 24
                    radius: Theme.smallCardRadius
                    color: Theme.withAlpha(tone, 0.08)
                    border.width: 1
                    border.color: Theme.withAlpha(tone, 0.3)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: statusTitle.text + " " + statusText.text

                    Row {
                        id: statusRow
                        x: 14
                        y: 12
                        width: parent.width - 28
                        spacing: 12
                        Item {
                            width: 20
                            height: 20
                            DSpinner {
                                visible: !layout.watch.timedOut
                                anchors.centerIn: parent
                                size: 16
                                color: Theme.active
                            }
                            DIcon {
                                visible: layout.watch.timedOut
                                anchors.centerIn: parent
                                name: "info"
                                size: 18
                                color: Theme.warning
                            }
                        }
                        Column {
                            width: parent.width - 32
                            spacing: 3
                            Text {
                                id: statusTitle
                                textFormat: Text.PlainText
                                objectName: "qpayStatusTitle"
                                width: parent.width
                                visible: !layout.watch.timedOut
                                wrapMode: Text.Wrap
                                text: qsTr("Waiting for the payment…")
                                color: Theme.active
                                font: Theme.font(13, 700)
                            }
                            Text {
                                id: statusText
                                textFormat: Text.PlainText
                                objectName: "qpayStatusText"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: layout.watch.timedOut ? layout.view.timedOutText
                                                            : qsTr("This screen updates automatically once paid.")
                                color: layout.watch.timedOut ? Theme.warning : Theme.textMuted
                                font: Theme.font(12, 500)
                                lineHeight: Theme.baseLineHeight
                            }
                        }
                    }
                }
                DButton {
                    objectName: "qpayCheck"
                    fullWidth: true
                    text: qsTr("Check payment")
                    busy: layout.watch.checkingByHand
                    action: layout.view.checkByHand
                }
                FormNote {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("The plan activates as soon as the payment succeeds. The payment status is kept even if you close this window.")
                }
            }
        }
    ]

    secondStack: [
        DCard {
            objectName: "qpayPhoneNote"
            padding: 20
            Row {
                width: parent.width
                spacing: 12
                DIcon {
                    name: "info"
                    size: 19
                    color: Theme.accent
                }
                Column {
                    width: parent.width - 31
                    spacing: 6
                    DText {
                        width: parent.width
                        textStyle: DText.Label
                        size: 12.5
                        text: qsTr("Pay with your phone")
                    }
                    DText {
                        width: parent.width
                        textStyle: DText.Body
                        size: 12
                        text: qsTr("Banking apps can't open on a computer. Scan the QR with any bank app below, or copy the payment code and send it to your phone.")
                    }
                    Item { width: 1; height: 4; visible: copyButton.visible }
                    DButton {
                        id: copyButton
                        objectName: "qpayCopy"
                        visible: layout.view.qrText !== ""
                        compact: true
                        kind: DButton.Outline
                        text: qsTr("Copy payment code")
                        action: layout.view.copy
                    }
                }
            }
        },
        Column {
            objectName: "qpayBanks"
            visible: layout.view.links.length > 0
            spacing: 10
            DText {
                width: parent.width
                textStyle: DText.Label
                text: qsTr("Supported bank apps (%1)").arg(layout.view.links.length)
            }
            Grid {
                id: banks
                width: parent.width
                columns: 3
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: layout.view.links
                    delegate: Rectangle {
                        objectName: "bankTile"
                        required property var modelData
                        width: (banks.width - 2 * banks.columnSpacing) / 3
                        height: 56
                        radius: 12
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.hairline
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.name

                        Item {
                            id: logoBox
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28
                            height: 28
                            Image {
                                id: logo
                                objectName: "bankLogo"
                                anchors.fill: parent
                                source: modelData.logo
                                sourceSize: Qt.size(56, 56)
                                fillMode: Image.PreserveAspectFit
                                smooth: true
                                visible: status === Image.Ready
                                asynchronous: true
                            }
                            Rectangle {
                                objectName: "bankGenericIcon"
                                anchors.fill: parent
                                visible: logo.status !== Image.Ready
                                radius: 8
                                color: Theme.withAlpha(Theme.accent, 0.12)
                                Glyph {
                                    anchors.centerIn: parent
                                    name: "bank"
                                    size: 16
                                    color: Theme.accent
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.left: logoBox.right
                            anchors.leftMargin: 8
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.name
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            color: Theme.textStrong
                            font: Theme.font(11.5, 600)
                        }
                    }
                }
            }
        }
    ]
}
