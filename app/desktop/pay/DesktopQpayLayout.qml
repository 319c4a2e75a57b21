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
                // Where a status column of 190 fits, the code stands beside the waiting state and
                // "Check payment", so both stay in view at the window's smallest size.
                readonly property bool wide: width >= qrCard.implicitWidth + 18 + 190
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
                Grid {
                    width: parent.width
                    columns: mainColumn.wide ? 2 : 1
                    columnSpacing: 18
                    rowSpacing: 16

                    Column {
                        width: mainColumn.wide ? qrCard.implicitWidth : parent.width
                        spacing: 12
                        QpayQrCard {
                            id: qrCard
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
                    }
                    Column {
                        width: mainColumn.wide ? parent.width - qrCard.implicitWidth - parent.columnSpacing : parent.width
                        spacing: 16
                        topPadding: mainColumn.wide ? 26 : 0 // level with the code, below its badge
                        QpayStatusBox {
                            width: parent.width
                            watch: layout.watch
                            timedOutText: layout.view.timedOutText
                            notReceived: layout.view.notReceived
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
                            horizontalAlignment: mainColumn.wide ? Text.AlignLeft : Text.AlignHCenter
                            text: qsTr("The plan activates as soon as the payment succeeds. The payment status is kept even if you close this window.")
                        }
                    }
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
                        // Confirmed on the button itself: a floating notice would cover the page's buttons.
                        text: layout.view.copied ? qsTr("Copied") : qsTr("Copy payment code")
                        icon: layout.view.copied ? "check" : ""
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
                // Two columns where a third would cut the names; more only where each tile has room.
                columns: Math.max(2, Math.floor((width + columnSpacing) / (170 + columnSpacing)))
                columnSpacing: 10
                rowSpacing: 10
                Repeater {
                    model: layout.view.links
                    delegate: Rectangle {
                        objectName: "bankTile"
                        required property var modelData
                        width: (banks.width - (banks.columns - 1) * banks.columnSpacing) / banks.columns
                        height: 56
                        radius: 12
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.hairline
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.name
                        ToolTip.visible: tileHover.hovered && bankName.truncated
                        ToolTip.text: modelData.name
                        ToolTip.delay: 400

                        HoverHandler { id: tileHover }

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
                            id: bankName
                            objectName: "bankName"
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
