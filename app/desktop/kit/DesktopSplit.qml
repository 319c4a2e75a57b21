import QtQuick
import QtQuick.Controls
import Tovra

// A page head over two stacks of blocks: side by side (112 : 88) from 860 wide, otherwise one
// scrolling column with the second stack below the first. The blocks move between the layouts.
Item {
    id: split
    property Item head
    property list<Item> firstStack
    property list<Item> secondStack
    readonly property bool twoColumns: width >= 860
    readonly property real sidePadding: 38
    readonly property real topPadding: 30
    readonly property real gap: 18
    readonly property real blockSpacing: 14

    objectName: "desktopSplit"

    Flickable {
        id: single
        objectName: "splitSingleColumn"
        visible: !split.twoColumns
        anchors.fill: parent
        anchors.leftMargin: split.sidePadding
        anchors.rightMargin: split.sidePadding
        contentWidth: width
        contentHeight: singleColumn.height + split.topPadding + split.sidePadding
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: singleColumn
            y: split.topPadding
            width: parent.width
            Item { id: singleHead; width: parent.width; height: childrenRect.height }
            Column { id: singleFirst; width: parent.width; spacing: split.blockSpacing }
            Item { width: 1; height: split.secondStack.length > 0 ? split.gap : 0 }
            Column { id: singleSecond; width: parent.width; spacing: split.blockSpacing }
        }
    }

    Item {
        id: pair
        visible: split.twoColumns
        anchors.fill: parent
        anchors.leftMargin: split.sidePadding
        anchors.rightMargin: split.sidePadding
        anchors.topMargin: split.topPadding
        Item { id: pairHead; width: parent.width; height: childrenRect.height }
        Flickable {
            id: leftScroller
            objectName: "splitLeftColumn"
            anchors.top: pairHead.bottom
            anchors.bottom: parent.bottom
            width: (parent.width - split.gap) * 112 / 200
            contentWidth: width
            contentHeight: pairFirst.height + split.sidePadding
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column { id: pairFirst; width: parent.width; spacing: split.blockSpacing }
        }
        Flickable {
            id: rightScroller
            objectName: "splitRightColumn"
            anchors.top: pairHead.bottom
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: (parent.width - split.gap) * 88 / 200
            contentWidth: width
            contentHeight: pairSecond.height + split.sidePadding
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            Column { id: pairSecond; width: parent.width; spacing: split.blockSpacing }
        }
    }

    function _place(item, holder) {
        if (!item)
            return
        item.parent = holder
        item.width = Qt.binding(function () { return holder.width })
    }
    function _arrange() {
        _place(head, twoColumns ? pairHead : singleHead)
        for (let i = 0; i < firstStack.length; ++i)
            _place(firstStack[i], twoColumns ? pairFirst : singleFirst)
        for (let j = 0; j < secondStack.length; ++j)
            _place(secondStack[j], twoColumns ? pairSecond : singleSecond)
    }
    onTwoColumnsChanged: _arrange()
    onHeadChanged: _arrange()
    onFirstStackChanged: _arrange()
    onSecondStackChanged: _arrange()
    Component.onCompleted: _arrange()
}
