import QtQuick
import Qt5Compat.GraphicalEffects
import Tovra

// The bar over the signed-in pages. From 670 wide the brand sits left, the four middle items in
// the centre and Profile right; narrower, brand and Profile share the first line and the four
// items wrap centred below.
Item {
    id: menu
    property string currentTab: "home"
    property var selectTab: function (tab) {}
    property var openServers: function () {}
    readonly property bool wide: width >= 670
    readonly property real _pad: 12

    objectName: "topMenu"
    implicitHeight: Math.max(60, wide ? _line.height + 2 * 9 : _line.height + middle.height + 6 + 2 * 9)

    // Soft shadow under the bar.
    RectangularGlow {
        anchors.fill: bar
        anchors.topMargin: 6
        anchors.bottomMargin: -6
        glowRadius: 18
        cornerRadius: 30 + glowRadius
        color: "#55000000"
    }
    Rectangle {
        id: bar
        anchors.fill: parent
        radius: 30
        border.width: 1
        border.color: Theme.hairline
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#ED171C36" }
            GradientStop { position: 0.52; color: "#BF182B6A" }
            GradientStop { position: 1; color: "#EB0D132B" }
        }
    }

    // The first line's frame; the items are declared in their reading order (brand, the four
    // middle items, Profile), which is also their tab order.
    Item {
        id: _line
        x: 14
        y: 9
        width: parent.width - 28
        height: 42
    }

    Item {
        id: brand
        objectName: "menuBrand"
        x: _line.x
        y: _line.y
        width: brandRow.width + 8
        height: 42
        activeFocusOnTab: true
        Keys.onPressed: function (event) {
            if (Kit.isPressKey(event)) {
                event.accepted = true
                menu.selectTab("home")
            }
        }
        Accessible.role: Accessible.Button
        Accessible.name: "Tovra VPN"
        Accessible.onPressAction: menu.selectTab("home")
        Row {
            id: brandRow
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 9
            TovraLogo { size: 28; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: "Tovra VPN"
                color: Theme.textStrong
                font: Theme.font(18, 720, -0.6)
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: menu.selectTab("home")
        }
        FocusRing { controlRadius: 14 }
    }

    Row {
        id: middle
        objectName: "menuMiddle"
        spacing: 4
        x: (menu.width - width) / 2
        y: menu.wide ? _line.y : _line.y + _line.height + 6
        MenuButton {
            objectName: "menuHome"
            text: qsTr("Home")
            selected: menu.currentTab === "home"
            onClicked: menu.selectTab("home")
        }
        MenuButton {
            objectName: "menuServers"
            text: qsTr("Servers")
            onClicked: menu.openServers()
        }
        MenuButton {
            objectName: "menuNews"
            text: qsTr("News")
            selected: menu.currentTab === "news"
            onClicked: menu.selectTab("news")
        }
        MenuButton {
            objectName: "menuSettings"
            text: qsTr("Settings")
            selected: menu.currentTab === "settings"
            onClicked: menu.selectTab("settings")
        }
    }

    MenuButton {
        id: profile
        objectName: "menuProfile"
        x: _line.x + _line.width - width
        y: _line.y
        text: qsTr("Profile")
        icon: "person"
        outlined: true
        selected: menu.currentTab === "account"
        onClicked: menu.selectTab("account")
    }
}
