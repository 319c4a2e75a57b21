import QtQuick
import Tovra

// A line that states what just happened (a connection status, a result): exposed to assistive
// technology as a status element named by its text, so each change is reported as it happens.
// Qt 6.4 has no live-region property; this is the one place to add it when the stack has it.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StatusBar
    Accessible.name: text
}
