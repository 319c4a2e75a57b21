import QtQuick

// Swaps its content when `key` changes: the new content fades in (rising from `rise` of its
// height below) while the old one fades out the same way and is then destroyed. The first
// content appears without a transition.
Item {
    id: switcher
    property int key: 0
    // Created with `pageIndex` set to the key; it should fill its parent's width.
    property Component delegate
    property int duration: 300
    property real rise: 0
    // true: the content fills the switcher; false: the switcher takes the content's height.
    property bool fillHeight: false
    readonly property Item current: _current
    property Item _current: null

    implicitHeight: _current ? _current.height : 0

    component Slot: Item {
        id: slot
        property real shown: 1
        property bool leaving: false
        readonly property Item content: children.length > 0 ? children[0] : null

        width: switcher.width
        height: switcher.fillHeight ? switcher.height : (content ? content.implicitHeight : 0)
        opacity: shown
        transform: Translate { y: (1 - slot.shown) * switcher.rise * slot.height }

        NumberAnimation {
            id: fade
            target: slot
            property: "shown"
            duration: switcher.duration
            onFinished: if (slot.leaving) slot.destroy()
        }
        function enter() {
            shown = 0
            fade.to = 1
            fade.easing.type = Easing.OutCubic
            fade.restart()
        }
        function leave() {
            leaving = true
            fade.to = 0
            fade.easing.type = Easing.InCubic
            fade.restart()
        }
    }

    Component {
        id: slotComponent
        Slot {}
    }

    function _show(animated) {
        const slot = slotComponent.createObject(switcher)
        delegate.createObject(slot, { pageIndex: key })
        if (_current)
            _current.leave()
        if (animated)
            slot.enter()
        _current = slot
    }

    onKeyChanged: _show(true)
    Component.onCompleted: _show(false)
}
