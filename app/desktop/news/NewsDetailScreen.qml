import QtQuick
import QtQuick.Controls
import Tovra

// One article: cover, title, date and read time, every paragraph, and the button that opens its
// link in the browser.
DesktopPage {
    id: page
    property var article
    readonly property var _notice: Component { FloatingNotice {} }
    property Item _shownNotice: null

    objectName: "newsDetail"
    maxWidth: 780

    function openLink() {
        if (launcher.openWebLink(article.linkUrl))
            return
        if (_shownNotice)
            _shownNotice.dismiss()
        _shownNotice = _notice.createObject(page.Window.contentItem || page,
                                            { text: qsTr("Could not open the link.") })
    }

    LinkLauncher { id: launcher }

    Item {
        id: bar
        y: 22
        width: parent.width
        height: 44
        CircleIconButton {
            id: back
            objectName: "newsDetailBack"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            diameter: 40
            icon: "chevronLeft"
            Accessible.name: qsTr("Back")
            action: function () { Kit.popCurrent(page) }
        }
        Text {
            textFormat: Text.PlainText
            anchors.left: back.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: page.article.title
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textStrong
            font: Theme.font(16, 700)
        }
    }

    Flickable {
        id: scroller
        anchors.top: bar.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: body.height + 38
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            width: scroller.width
            spacing: 0

            CoverImage {
                width: parent.width
                article: page.article
            }
            Item { width: 1; height: 22 }
            Text {
                textFormat: Text.PlainText
                objectName: "newsDetailTitle"
                width: parent.width
                text: page.article.title
                color: Theme.textStrong
                font: Theme.font(21, 700, -0.3)
                lineHeight: 1.2
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { width: 1; height: 10 }
            Text {
                textFormat: Text.PlainText
                objectName: "newsDetailMeta"
                width: parent.width
                text: page.article.isPartner || page.article.dateLabel === ""
                      ? (page.article.isPartner ? page.article.dateLabel : page.article.readTime)
                      : page.article.dateLabel + "  ·  " + page.article.readTime
                visible: text !== ""
                color: Theme.textHint
                font: Theme.font(12.5, 600)
            }
            Item { width: 1; height: 18 }
            Column {
                width: parent.width
                spacing: 14
                Repeater {
                    model: page.article.paragraphs
                    Text {
                        textFormat: Text.PlainText
                        required property string modelData
                        width: parent.width
                        text: modelData
                        color: Theme.textMuted
                        font: Theme.font(14, 500)
                        lineHeight: 1.7
                        wrapMode: Text.Wrap
                    }
                }
            }
            Item { width: 1; height: page.article.hasLink ? 26 : 0 }
            PrimaryButton {
                objectName: "newsLinkButton"
                visible: page.article.hasLink
                height: 52
                text: page.article.isPartner ? qsTr("Contact partner") : qsTr("View more")
                action: page.openLink
            }
        }
    }
}
