import QtQuick
import QtQuick.Controls
import Tovra

// The News tab: the newest article as the feature card, the others in a grid below it. Opening an
// article pushes its page onto the shell's stack. Once articles are shown, a reload or a failed
// reload changes nothing here.
Item {
    id: page
    readonly property var news: App.news
    readonly property var articles: news.articles
    readonly property bool waiting: articles.length === 0 && (news.status === LoadStatus.Initial || news.status === LoadStatus.Loading)
    readonly property bool failed: news.status === LoadStatus.Failure

    objectName: "newsPage"

    function openArticle(article) {
        const view = page.StackView.view
        if (view)
            view.push(Qt.resolvedUrl("NewsDetailScreen.qml"), { article: article })
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 30 + 38
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 30
            width: Math.min(900, scroller.width - 2 * 38)

            PageHead {
                objectName: "newsHead"
                width: parent.width
                title: qsTr("News")
                subtitle: qsTr("Updates from Tovra VPN and the internet landscape")
            }

            Item {
                objectName: "newsSpinner"
                visible: page.waiting
                width: parent.width
                height: 220
                DSpinner {
                    anchors.centerIn: parent
                    size: 32
                    color: Theme.accent
                }
            }

            DCard {
                objectName: "newsEmptyCard"
                visible: !page.waiting && page.articles.length === 0
                width: parent.width
                height: emptyContent.implicitHeight + 2 * padding
                Column {
                    id: emptyContent
                    width: parent.width
                    spacing: 14
                    DIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: page.failed ? "noConnection" : "article"
                        size: 30
                        color: page.failed ? Theme.danger : Theme.accent
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "newsEmptyText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: !page.failed ? qsTr("No news yet.")
                            : page.news.error !== "" ? page.news.error : qsTr("Failed to load news.")
                        color: Theme.textMuted
                        font: Theme.font(14, 500)
                        wrapMode: Text.Wrap
                    }
                    DButton {
                        objectName: "newsRetry"
                        visible: page.failed
                        anchors.horizontalCenter: parent.horizontalCenter
                        kind: DButton.Outline
                        compact: true
                        text: qsTr("Retry")
                        action: function () { page.news.requestLoad() }
                    }
                }
            }

            Loader {
                width: parent.width
                active: page.articles.length > 0
                sourceComponent: Column {
                    spacing: 0
                    FeatureCard {
                        width: Math.min(900, parent.width)
                        article: page.articles[0]
                        open: page.openArticle
                    }
                    Item { width: 1; height: 26 }
                    DCard {
                        objectName: "nextArticleCard"
                        visible: page.articles.length === 1
                        width: parent.width
                        height: visible ? nextContent.implicitHeight + 2 * padding : 0
                        Column {
                            id: nextContent
                            width: parent.width
                            spacing: 8
                            DText { textStyle: DText.CardTitle; text: qsTr("Next article") }
                            DText {
                                width: parent.width
                                textStyle: DText.Body
                                text: qsTr("No other articles yet. New posts will appear here.")
                            }
                        }
                    }
                    DText {
                        objectName: "moreArticlesHeading"
                        visible: page.articles.length > 1
                        textStyle: DText.CardTitle
                        text: qsTr("More articles")
                        bottomPadding: 14
                    }
                    NewsGrid {
                        width: parent.width
                        articles: page.articles.slice(1)
                        open: page.openArticle
                    }
                }
            }
        }
    }
}
