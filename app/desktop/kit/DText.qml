import QtQuick
import Tovra

// Text in one of the type styles of the desktop pages. The colour may be given; the size may be
// given for the few places that use a style at another size.
Text {
    id: label
    textFormat: Text.PlainText
    enum Style { Title, CardTitle, Label, Body, Eyebrow }
    property int textStyle: DText.Body
    readonly property var _style: [
        { size: 26, weight: 800, colour: Theme.textStrong, spacing: -0.5, height: Theme.titleLineHeight },
        { size: 15, weight: 700, colour: Theme.textStrong, spacing: Theme.baseLetterSpacing, height: Theme.baseLineHeight },
        { size: 12, weight: 700, colour: Theme.textStrong, spacing: Theme.baseLetterSpacing, height: Theme.baseLineHeight },
        { size: 13, weight: 500, colour: Theme.textMuted, spacing: Theme.baseLetterSpacing, height: Theme.bodyLineHeight },
        { size: 11, weight: 800, colour: Theme.accent, spacing: 1.4, height: Theme.baseLineHeight }
    ][textStyle]
    property real size: _style.size

    color: _style.colour
    font.family: Theme.fontFamily
    font.pixelSize: size
    font.weight: _style.weight
    font.letterSpacing: _style.spacing
    lineHeight: _style.height
    wrapMode: Text.Wrap
}
