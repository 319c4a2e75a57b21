import QtQuick
import Tovra

// A tab whose page comes later: shows the page's name.
DesktopPage {
    id: page
    property string tab
    readonly property var _titles: ({ settings: qsTr("Settings"), account: qsTr("Profile") })
    PageHead { y: 24; width: parent.width; title: page._titles[page.tab] || "" }
}
