import QtQuick
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The newest article, large: its picture behind a glow and a fade, and over it the category,
// title, first paragraph, date and read time. The whole card opens the article.
Item {
    id: card
    required property var article
    property var open: null
    readonly property bool partner: article.isPartner
    readonly property real radius: 24

    function press() {
        if (typeof open === "function")
            open(article)
    }

    objectName: "featureCard"
    implicitHeight: Math.max(290, content.implicitHeight + 2 * 28)
    activeFocusOnTab: true
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            card.press()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: article.title
    Accessible.description: article.excerpt
    Accessible.onPressAction: press()

    DecoratedBox {
        anchors.fill: parent
        decoration: ({
            radius: card.radius,
            gradientStart: "#1B4FB4",
            gradientEnd: "#118A72",
            shadow: true
        })
    }
    NewsPicture {
        objectName: "featurePicture"
        anchors.fill: parent
        radius: card.radius
        source: card.article.imageSource
    }
    Rectangle {
        id: shape
        anchors.fill: parent
        radius: card.radius
        visible: false
    }
    Effects.RadialGradient {
        anchors.fill: parent
        source: shape
        horizontalOffset: width * 0.28
        verticalOffset: -height * 0.32
        horizontalRadius: width * 0.7
        verticalRadius: height * 1.1
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.withAlpha(Theme.secondary, 0.30) }
            GradientStop { position: 0.55; color: "transparent" }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        gradient: Gradient {
            GradientStop { position: 0; color: "#00060B1A" }
            GradientStop { position: 0.4; color: "#40060B1A" }
            GradientStop { position: 1; color: "#EB060B1A" }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: card.activeFocus ? 2 : 1
        border.color: card.activeFocus ? Theme.accent
            : card.partner ? Theme.withAlpha(Theme.partner, 0.30) : Theme.border
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.press()
    }

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 28
        spacing: 10

        Pill {
            text: card.article.category
            colour: card.partner ? Theme.partner : Theme.accent
        }
        Text {
            textFormat: Text.PlainText
            objectName: "featureTitle"
            width: Math.min(560, parent.width)
            text: card.article.title
            color: Theme.textStrong
            font: Theme.font(24, 800, -0.4)
            lineHeight: 1.15
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            width: Math.min(600, parent.width)
            visible: text !== ""
            text: card.article.excerpt
            color: "#D6DEEC"
            font: Theme.font(12, 500)
            lineHeight: 1.45
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            objectName: "featureMeta"
            text: card.article.dateLabel !== ""
                  ? card.article.dateLabel + " · " + card.article.readTime : card.article.readTime
            color: Theme.textHint
            font: Theme.font(11.5, 600)
        }
        Item { width: 1; height: 2 }
        DButton {
            objectName: "readMoreButton"
            kind: DButton.Outline
            compact: true
            text: qsTr("Read more")
            action: card.press
        }
    }
}
