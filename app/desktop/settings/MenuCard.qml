import QtQuick
import Tovra

// A card of settings rows, one under the other; the last shown row draws no line below it.
DCard {
    id: card
    default property alias rows: column.data

    padding: 0
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        onVisibleChildrenChanged: card._markLast()
    }

    function _markLast() {
        const shown = column.visibleChildren
        for (let i = 0; i < column.children.length; ++i)
            column.children[i].last = column.children[i] === shown[shown.length - 1]
    }
    Component.onCompleted: _markLast()
}
