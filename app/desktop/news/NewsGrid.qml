import QtQuick
import Tovra

// The articles after the first, as cards in two columns when there is more than 760 of width and
// in one column otherwise.
Grid {
    id: grid
    property var articles: []
    property var open: null
    readonly property int columnCount: width > 760 ? 2 : 1
    readonly property real cardWidth: (width - (columnCount - 1) * columnSpacing) / columnCount

    objectName: "newsGrid"
    columns: columnCount
    columnSpacing: 16
    rowSpacing: 12

    Repeater {
        model: grid.articles
        NewsCard {
            required property var modelData
            width: grid.cardWidth
            article: modelData
            open: grid.open
        }
    }
}
