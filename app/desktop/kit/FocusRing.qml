import QtQuick
import Tovra

// The kit's focus ring: an accent outline around its parent while the parent has the keyboard
// focus and the user is on the keyboard (a click leaves no ring). Place it as the control's last
// child. It is a plain static outline: nothing is drawn or animated while it is hidden.
Rectangle {
    id: ring
    // Whether the control counts as focused; a list sets it for its current row.
    property bool focused: parent ? parent.activeFocus : false
    // How far outside the control the outline sits; negative draws it inside (clipped lists).
    property real offset: 3
    // The control's corner radius; the ring follows it at its own distance.
    property real controlRadius: parent && parent.radius !== undefined ? parent.radius : 0

    objectName: "focusRing"
    visible: focused && FocusVisibility.keyboard
    x: -offset
    y: -offset
    width: parent ? parent.width + 2 * offset : 0
    height: parent ? parent.height + 2 * offset : 0
    radius: Math.max(0, controlRadius + offset)
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
    Accessible.ignored: true
}
