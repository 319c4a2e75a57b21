import QtQuick
import Tovra

// The top of an article's page: its picture, or a box with an image glyph while there is none to
// show (gold-tinted for partner offers).
Rectangle {
    id: cover
    required property var article
    readonly property color tone: article.isPartner ? Theme.partner : Theme.white

    objectName: "newsCover"
    height: 190
    radius: 18
    color: Theme.withAlpha(tone, article.isPartner ? 0.10 : 0.05)
    border.width: 1
    border.color: Theme.withAlpha(tone, article.isPartner ? 0.28 : 0.10)

    DIcon {
        anchors.centerIn: parent
        visible: !picture.ready
        name: "image"
        size: 34
        color: Theme.withAlpha(cover.tone, 0.55)
    }
    NewsPicture {
        id: picture
        objectName: "coverPicture"
        anchors.fill: parent
        radius: cover.radius
        source: cover.article.imageSource
    }
}
