import QtQuick
import QtQuick.Window
import Tovra

// The three onboarding pages in each language, then the logo at its icon sizes.
Window {
    id: scene
    width: 1280
    height: 820
    visible: true
    color: Theme.background

    property var languages: ["mn", "en"]
    property int languageIndex: 0
    property int page: 0

    Loader {
        id: view
        anchors.fill: parent
        sourceComponent: DesktopOnboarding {}
    }

    Component {
        id: logos
        Rectangle {
            color: Theme.background
            Row {
                anchors.centerIn: parent
                spacing: 40
                TovraLogo { size: 16; anchors.verticalCenter: parent.verticalCenter }
                TovraLogo { size: 32; anchors.verticalCenter: parent.verticalCenter }
                TovraLogo { size: 256; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    function save(name, next) {
        scene.contentItem.grabToImage(function (result) {
            result.saveToFile(shotDir + "/" + name + ".png")
            next()
        })
    }

    Timer {
        id: step
        interval: 900
        onTriggered: {
            const language = scene.languages[scene.languageIndex]
            scene.save("onboarding-" + language + "-" + scene.page, function () {
                if (scene.page < 2) {
                    scene.page += 1
                    view.item._next()
                    step.restart()
                } else if (scene.languageIndex + 1 < scene.languages.length) {
                    scene.languageIndex += 1
                    scene.page = 0
                    App.locale.setLanguage(scene.languages[scene.languageIndex])
                    view.active = false
                    view.active = true
                    step.restart()
                } else {
                    view.sourceComponent = logos
                    logoStep.start()
                }
            })
        }
    }
    Timer {
        id: logoStep
        interval: 300
        onTriggered: scene.save("logo", Qt.quit)
    }
    Component.onCompleted: {
        App.locale.setLanguage(languages[0])
        step.start()
    }
}
