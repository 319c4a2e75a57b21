import QtQuick
import Tovra

// A block of a desktop page inside a card decoration. With a tap action the whole card reacts.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 20
    property var decoration: DesktopTokens.card()
    property var tap: null

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding

    DecoratedBox {
        anchors.fill: parent
        decoration: card.decoration
    }
    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.padding
    }
    MouseArea {
        anchors.fill: parent
        enabled: typeof card.tap === "function"
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.tap()
    }
}
