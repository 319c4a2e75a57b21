import QtQuick
import Tovra

// The application's home: it always shows its content (the session router) and checks once per
// start, after the first frame, for a new version. A required update covers the whole window with
// a page that cannot be left except by updating; an optional one is offered in a sheet, unless the
// user put that version off within the last day.
Item {
    id: gate
    objectName: "updateGate"
    default property alias content: holder.data
    property AppUpdates updates: App.updates
    // The required update being shown, or null.
    property var forceResult: null
    readonly property UpdatePrompts prompts: UpdatePrompts {}

    function openUpdate(result) {
        return prompts.showWindowsUpdate(gate, result, updates)
    }

    function offerSoftUpdate(result) {
        prompts.showSoftUpdate(gate, result).then(function (wait) {
            if (wait === false)
                gate.openUpdate(result)
            else
                check.snooze(result)
        })
    }

    Item {
        id: holder
        anchors.fill: parent
        // Nothing below the required-update page takes a click or the keyboard.
        enabled: gate.forceResult === null
    }

    Loader {
        id: forcePage
        anchors.fill: parent
        active: gate.forceResult !== null
        sourceComponent: ForceUpdateScreen {
            result: gate.forceResult
            openUpdate: function () { return gate.openUpdate(gate.forceResult) }
        }
        onLoaded: item.forceActiveFocus()
    }

    UpdateGateCheck {
        id: check
        updates: gate.updates
        window: gate.Window.window
        onForceRequired: function (result) { gate.forceResult = result }
        onSoftOffered: function (result) { gate.offerSoftUpdate(result) }
    }
}
