import QtQuick
import Tovra

// A small upper-case kicker above a heading.
DText {
    property string label
    textStyle: DText.Eyebrow
    text: label.toUpperCase()
}
