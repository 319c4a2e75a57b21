import QtQuick
import Tovra

// One of the other articles: its picture (or a tinted tile with an article glyph), category,
// title and first paragraph. The whole card opens the article.
DCard {
    id: card
    required property var article
    property var open: null
    readonly property color tone: article.isPartner ? Theme.partner : Theme.accent

    objectName: "newsCard"
    padding: 14
    height: Math.max(82, text.implicitHeight) + 2 * padding
    decoration: article.isPartner ? DesktopTokens.card({ borderColor: Theme.withAlpha(Theme.partner, 0.30) })
                                  : DesktopTokens.card()
    tap: function () {
        if (typeof card.open === "function")
            card.open(card.article)
    }
    Accessible.role: Accessible.Button
    Accessible.name: article.title

    Rectangle {
        id: tile
        objectName: "newsTile"
        width: 104
        height: 82
        anchors.verticalCenter: parent.verticalCenter
        radius: 14
        color: Theme.withAlpha(card.tone, 0.12)
        border.width: 1
        border.color: Theme.withAlpha(card.tone, 0.22)
        DIcon {
            anchors.centerIn: parent
            visible: !picture.ready
            name: "article"
            size: 26
            color: card.tone
        }
        NewsPicture {
            id: picture
            anchors.fill: parent
            radius: tile.radius
            source: card.article.imageSource
        }
    }

    Column {
        id: text
        anchors.left: tile.right
        anchors.leftMargin: 14
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        Pill {
            text: card.article.category
            colour: card.tone
        }
        Text {
            textFormat: Text.PlainText
            objectName: "newsCardTitle"
            width: parent.width
            text: card.article.title
            color: Theme.textStrong
            font: Theme.font(13, 700)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            visible: text !== ""
            text: card.article.excerpt
            color: Theme.textMuted
            font: Theme.font(10.5, 500)
            lineHeight: 1.35
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
}
