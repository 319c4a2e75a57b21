import QtQuick
import Tovra

// A block of a desktop page inside a card decoration. With a tap action the whole card reacts and
// is a tab stop that Return, Enter and Space press; give it an Accessible.name then.
Item {
    id: card
    default property alias content: inner.data
    property real padding: 20
    property var decoration: DesktopTokens.card()
    property var tap: null

    readonly property bool tappable: typeof tap === "function"

    function press() {
        if (tappable)
            tap()
    }

    activeFocusOnTab: tappable
    Keys.onPressed: function (event) {
        if (tappable && Kit.isPressKey(event)) {
            event.accepted = true
            card.press()
        }
    }
    Accessible.role: tappable ? Accessible.Button : Accessible.Grouping
    Accessible.onPressAction: press()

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
        enabled: card.tappable
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: card.press()
    }
    FocusRing { controlRadius: card.decoration.radius || 0 }
}
