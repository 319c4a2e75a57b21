import QtQuick
import Tovra

// Why the session ended without the user asking.
Rectangle {
    id: banner
    property string reason

    objectName: "forcedLogoutBanner"
    width: parent ? parent.width : 460
    height: row.implicitHeight + 28
    radius: 14
    color: Theme.withAlpha(Theme.danger, 0.10)
    border.width: 1
    border.color: Theme.withAlpha(Theme.danger, 0.35)

    Row {
        id: row
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10
        DIcon {
            name: "info"
            size: 18
            color: Theme.danger
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width - 28
            text: banner.reason
            color: Theme.textStrong
            font: Theme.font(13.5, 500)
            lineHeight: Theme.baseLineHeight
            wrapMode: Text.Wrap
        }
    }
}
