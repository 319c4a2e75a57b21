import QtQuick
import Qt5Compat.GraphicalEffects as Effects
import Tovra

// The button of the desktop pages. It reacts only when it has an action and is not busy: without
// an action it is dimmed and disabled; a busy one keeps full opacity (and the keyboard focus) and
// shows a spinner instead of its label. A tab stop while it has an action; Return, Enter and
// Space press it.
Item {
    id: button
    enum Kind { Primary, Outline, Ghost }
    property int kind: DButton.Primary
    property string text
    property string icon
    property bool compact: false
    property bool fullWidth: false
    property bool busy: false
    property var action: null

    readonly property bool active: typeof action === "function" && !busy

    function press() {
        if (active)
            action()
    }
    readonly property bool hovered: mouse.containsMouse && active
    readonly property real _textSize: compact ? 11.5 : 13
    readonly property real _iconSize: compact ? 15 : 17
    readonly property real _padding: compact ? 13 : 18
    readonly property color textColor: kind === DButton.Primary ? Theme.buttonText
        : kind === DButton.Outline ? Theme.accent
        : hovered ? Theme.textStrong : Theme.textMuted

    objectName: "dButton"
    implicitHeight: compact ? 36 : 46
    implicitWidth: content.implicitWidth + 2 * _padding
    width: fullWidth && parent ? parent.width : implicitWidth
    enabled: typeof action === "function"
    opacity: action ? 1 : 0.5
    Behavior on opacity { NumberAnimation { duration: Theme.fadeMs } }

    activeFocusOnTab: enabled
    Keys.onPressed: function (event) {
        if (Kit.isPressKey(event)) {
            event.accepted = true
            button.press()
        }
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: press()

    // The blue glow of the primary kind
    Effects.RectangularGlow {
        visible: button.kind === DButton.Primary && button.active
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        glowRadius: 8
        spread: 0
        cornerRadius: background.radius + glowRadius
        color: Theme.withAlpha(Theme.accent, button.hovered ? 0.34 : 0.22)
    }

    Rectangle {
        id: background
        anchors.fill: parent
        radius: button.compact ? 10 : 13
        color: button.kind === DButton.Outline ? Theme.withAlpha(Theme.accent, button.hovered ? 0.10 : 0.04)
            : button.kind === DButton.Ghost && button.hovered ? Theme.surface : "transparent"
        border.width: button.kind === DButton.Primary ? 0 : 1
        border.color: button.kind === DButton.Outline ? Theme.withAlpha(Theme.accent, 0.38) : Theme.hairline
    }
    Rectangle {
        visible: button.kind === DButton.Primary
        anchors.fill: parent
        radius: background.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Theme.buttonGradientStart }
            GradientStop { position: 1; color: Theme.buttonGradientEnd }
        }
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 8
        visible: !button.busy
        DIcon {
            visible: button.icon !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: button._iconSize
            color: button.textColor
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            color: button.textColor
            font: Theme.font(button._textSize, 700)
        }
    }

    DSpinner {
        objectName: "buttonSpinner"
        anchors.centerIn: parent
        visible: button.busy
        size: 16
        color: button.textColor
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.active
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.press()
    }
    FocusRing { controlRadius: background.radius }
}
