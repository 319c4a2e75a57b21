import QtQuick
import QtQuick.Controls
import QtQuick.Shapes
import Tovra

// The picker's panel: a title with refresh and close buttons, a search field, the sort order and
// the catalogue's locations with their delays, the fastest one first. Choosing a row reports the
// server; the panel changes nothing itself. The list scrolls inside the panel's height limit.
// Keyboard: the search field holds it first and Return there chooses the first match; Tab goes
// on to the sort switch and the list; Down leaves the search for the list; the arrows move
// through the rows and Return, Enter or Space choose one.
Item {
    id: panel
    signal chosen(var server)
    signal closeRequested()

    // The most the whole panel may take; the list scrolls within what the rest leaves.
    property real maxHeight: 440
    property string query: ""
    property bool byDelay: false
    readonly property var servers: App.servers.servers
    readonly property var figures: App.latency.figures
    readonly property var measuringIds: App.latency.measuring
    readonly property var matches: {
        const q = query
        const found = servers.filter(function (s) {
            return q === "" || (s.displayName + " " + s.countryLabel + " " + s.flagCode).toLowerCase().indexOf(q) >= 0
        })
        // Read here so that new figures re-sort the list.
        return byDelay && figures ? App.latency.ranked(found) : found
    }
    readonly property var fastestServer: {
        const id = App.latency.fastestId
        for (let i = 0; i < servers.length; ++i) {
            if (id !== "" && servers[i].id === id)
                return servers[i]
        }
        return null
    }
    // The list's rows: the fastest location first (not while searching), then the matches.
    readonly property var rows: {
        const list = matches.map(function (s) { return { server: s, fastest: false } })
        if (fastestServer && query === "")
            list.unshift({ server: fastestServer, fastest: true })
        return list
    }
    readonly property bool loading: App.servers.status === LoadStatus.Loading && servers.length === 0
    readonly property bool failed: App.servers.status === LoadStatus.Failure && servers.length === 0
    // No test may start while a connection is being made.
    readonly property bool canRefresh: !App.latency.running && App.vpn.status !== VpnStatus.Connecting

    function focusSearch() { search.forceActiveFocus(Qt.OtherFocusReason) }

    // The list starts on the selected server, else on the first row.
    function _startRow() {
        const id = App.vpn.selectedServer.id
        for (let i = 0; i < rows.length; ++i) {
            if (!rows[i].fastest && !rows[i].server.isPlaceholder && rows[i].server.id === id)
                return i
        }
        return 0
    }

    function _keyOf(row) { return (row.fastest ? "fastest:" : "") + row.server.id }

    function _chooseCurrent() {
        const row = list.currentItem
        if (row && row.choosable)
            chosen(row.server)
    }

    function _chooseFirstMatch() {
        for (let i = 0; i < matches.length; ++i) {
            if (!matches[i].unavailable && !matches[i].isPlaceholder) {
                chosen(matches[i])
                return
            }
        }
    }

    objectName: "desktopServers"
    implicitWidth: 460
    implicitHeight: column.implicitHeight + 2 * 15

    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeWidth: 1
            strokeColor: "#40BADBFF"
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: panel.width; y2: panel.height
                GradientStop { position: 0; color: "#8A304C74" }
                GradientStop { position: 1; color: "#9A0B152D" }
            }
            readonly property real r: 26
            startX: r; startY: 0.5
            PathLine { x: panel.width - 26; y: 0.5 }
            PathArc { x: panel.width - 0.5; y: 26; radiusX: 26; radiusY: 26 }
            PathLine { x: panel.width - 0.5; y: panel.height - 26 }
            PathArc { x: panel.width - 26; y: panel.height - 0.5; radiusX: 26; radiusY: 26 }
            PathLine { x: 26; y: panel.height - 0.5 }
            PathArc { x: 0.5; y: panel.height - 26; radiusX: 26; radiusY: 26 }
            PathLine { x: 0.5; y: 26 }
            PathArc { x: 26; y: 0.5; radiusX: 26; radiusY: 26 }
        }
    }

    Column {
        id: column
        x: 15
        y: 15
        width: parent.width - 30
        spacing: 8

        Item {
            id: header
            width: parent.width
            height: 40
            Text {
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Select a server")
                color: Theme.textStrong
                font: Theme.font(22, 550)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            CircleIconButton {
                id: refreshButton
                objectName: "pickerRefresh"
                anchors.right: closeButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                diameter: 36
                icon: "refresh"
                label: qsTr("Measure delays again")
                fill: "#16B6D6FF"
                hoverFill: "#26B6D6FF"
                outline: "transparent"
                iconColor: Theme.textMuted
                opacity: panel.canRefresh ? 1 : 0.45
                action: panel.canRefresh ? function () { App.latency.requestMeasure(true) } : null
            }
            CircleIconButton {
                id: closeButton
                objectName: "pickerClose"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                diameter: 36
                icon: "close"
                label: qsTr("Close")
                fill: "#16B6D6FF"
                hoverFill: "#26B6D6FF"
                outline: "transparent"
                iconColor: Theme.textMuted
                action: function () { panel.closeRequested() }
            }
        }

        Rectangle {
            id: searchBox
            width: parent.width
            height: 46
            radius: 13
            color: "#48060E20"
            border.width: 1
            border.color: search.activeFocus ? "#5578C7FF" : Theme.hairline
            Glyph {
                id: searchIcon
                x: 13
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 18
                color: Theme.textMuted
            }
            TextField {
                id: search
                objectName: "pickerSearch"
                anchors.left: searchIcon.right
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: qsTr("Search locations")
                placeholderTextColor: Theme.textMuted
                color: Theme.textStrong
                font: Theme.font(15, 500)
                background: null
                selectByMouse: true
                Accessible.name: qsTr("Search locations")
                Accessible.searchEdit: true
                onTextChanged: panel.query = text.trim().toLowerCase()
                Keys.onDownPressed: if (list.visible) list.forceActiveFocus(Qt.TabFocusReason)
                Keys.onReturnPressed: panel._chooseFirstMatch()
                Keys.onEnterPressed: panel._chooseFirstMatch()
            }
        }

        Row {
            id: sortRow
            width: parent.width
            height: 26
            spacing: 6
            visible: list.visible
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 4
                text: qsTr("Sort by")
                color: Theme.textMuted
                font: Theme.font(13, 500)
            }
            Repeater {
                model: [
                    { byDelay: false, label: qsTr("Default"), name: "sortDefault" },
                    { byDelay: true, label: qsTr("Delay"), name: "sortDelay" }
                ]
                delegate: Rectangle {
                    required property var modelData
                    readonly property bool on: panel.byDelay === modelData.byDelay
                    objectName: modelData.name
                    anchors.verticalCenter: parent.verticalCenter
                    width: label.implicitWidth + 20
                    height: 24
                    radius: 12
                    color: on ? "#2878C7FF" : "transparent"
                    border.width: 1
                    border.color: on ? "#5578C7FF" : Theme.hairline
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: label.text
                    Accessible.checked: on
                    Accessible.onPressAction: panel.byDelay = modelData.byDelay
                    Keys.onPressed: function (event) {
                        if (Kit.isPressKey(event)) {
                            event.accepted = true
                            panel.byDelay = modelData.byDelay
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        id: label
                        anchors.centerIn: parent
                        text: modelData.label
                        color: parent.on ? Theme.textStrong : Theme.textMuted
                        font: Theme.font(12, 600)
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: panel.byDelay = modelData.byDelay
                    }
                    FocusRing { offset: 2; controlRadius: 12 }
                }
            }
        }

        Item {
            width: parent.width
            height: list.visible ? list.height : state.height

            ListView {
                id: list
                objectName: "pickerList"
                // What the panel's limit leaves for the list: its padding, the header, the search
                // field and the spaces between them take the rest.
                readonly property real room: panel.maxHeight - 2 * column.y - header.height - searchBox.height
                                             - sortRow.height - 3 * column.spacing
                visible: !panel.loading && !panel.failed && panel.matches.length > 0
                width: parent.width
                height: Math.max(0, Math.min(contentHeight, room))
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: panel.rows
                activeFocusOnTab: true
                keyNavigationEnabled: true
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Select a server")
                ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
                delegate: LocationRow {
                    required property var modelData
                    required property int index
                    width: list.width
                    server: modelData.server
                    fastest: modelData.fastest
                    selected: !modelData.server.isPlaceholder && modelData.server.id === App.vpn.selectedServer.id
                    focused: ListView.isCurrentItem && list.activeFocus
                    delayMs: panel.figures[modelData.server.id]
                    measuring: panel.measuringIds.indexOf(modelData.server.id) >= 0
                    onChosen: panel.chosen(modelData.server)
                }
                // The rows are rebuilt as figures arrive: the keyboard stays on the row it was on.
                property string currentKey: ""
                onModelChanged: {
                    const key = currentKey
                    let index = -1
                    for (let i = 0; key !== "" && i < panel.rows.length; ++i) {
                        if (panel._keyOf(panel.rows[i]) === key)
                            index = i
                    }
                    currentIndex = index >= 0 ? index : panel._startRow()
                }
                onCurrentIndexChanged: {
                    currentKey = currentIndex >= 0 && currentIndex < panel.rows.length ? panel._keyOf(panel.rows[currentIndex]) : ""
                    positionViewAtIndex(currentIndex, ListView.Contain)
                }
                Keys.onPressed: function (event) {
                    if (Kit.isPressKey(event)) {
                        event.accepted = true
                        panel._chooseCurrent()
                    } else if (event.key === Qt.Key_Up && currentIndex === 0) {
                        event.accepted = true
                        search.forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }
            }

            Item {
                id: state
                visible: !list.visible
                width: parent.width
                height: 72
                DSpinner {
                    anchors.centerIn: parent
                    visible: panel.loading
                    size: 26
                    color: "#78C7FF"
                }
                Column {
                    anchors.centerIn: parent
                    visible: panel.failed
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Couldn't load servers")
                        color: Theme.textMuted
                        font: Theme.font(14, 500)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "pickerRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Retry")
                        color: "#78C7FF"
                        font: Theme.font(15, 600)
                        activeFocusOnTab: visible
                        Keys.onPressed: function (event) {
                            if (Kit.isPressKey(event)) {
                                event.accepted = true
                                App.servers.requestLoad()
                            }
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                        Accessible.onPressAction: App.servers.requestLoad()
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            cursorShape: Qt.PointingHandCursor
                            onClicked: App.servers.requestLoad()
                        }
                        FocusRing { offset: 6; controlRadius: 6 }
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "pickerEmpty"
                    anchors.centerIn: parent
                    visible: !panel.loading && !panel.failed
                    text: qsTr("No locations found")
                    color: Theme.textMuted
                    font: Theme.font(14, 500)
                }
            }
        }
    }
}
