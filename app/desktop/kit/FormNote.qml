import QtQuick
import Tovra

// A note line under a form.
Text {
    textFormat: Text.PlainText
    color: Theme.textHint
    font: Theme.font(11, 500)
    wrapMode: Text.Wrap
    lineHeight: Theme.baseLineHeight
}
