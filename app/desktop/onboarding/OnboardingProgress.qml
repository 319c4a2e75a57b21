import QtQuick
import Tovra

// Three bars, lit up to the current page.
Row {
    id: progress
    property int page: 0
    spacing: 8

    Repeater {
        model: 3
        Rectangle {
            required property int index
            objectName: "progressBar" + index
            width: 52
            height: 4
            radius: 2
            color: index <= progress.page ? Theme.accent : Theme.withAlpha(Theme.white, 0.10)
            Behavior on color { ColorAnimation { duration: 250 } }
        }
    }
}
