import QtQuick
import Tovra

// The countries the server catalogue offers, as a line of what a plan includes; hidden until the
// catalogue has arrived.
FeatureItem {
    readonly property var names: {
        App.locale.languageCode // re-named when the language changes
        App.servers.servers // and when the catalogue does
        return App.servers.countries()
    }

    objectName: "countriesFeature"
    visible: names.length > 0
    text: qsTr("Servers in %1").arg(names.join(" · "))
}
