pragma Singleton
import QtQuick
import Tovra

// Card decorations of the desktop pages. Each is a plain description that DecoratedBox draws:
// radius, border colour, a fill colour or a two-stop gradient from top left to bottom right, and
// whether the card casts its soft shadow.
QtObject {
    readonly property color mintSoft: Theme.mintSoft

    // The standard card; radius, borderColor, gradientStart and gradientEnd may be given.
    function card(options) {
        const o = options || {}
        return {
            radius: o.radius !== undefined ? o.radius : Theme.cardRadius,
            borderColor: o.borderColor !== undefined ? o.borderColor : Theme.hairline,
            gradientStart: o.gradientStart !== undefined ? o.gradientStart : Theme.cardGradientStart,
            gradientEnd: o.gradientEnd !== undefined ? o.gradientEnd : Theme.cardGradientEnd,
            shadow: true
        }
    }
    function mintCard() {
        return {
            radius: Theme.smallCardRadius,
            borderColor: Theme.withAlpha(Theme.accent, 0.35),
            gradientStart: Theme.mintCardGradientStart,
            gradientEnd: Theme.mintCardGradientEnd,
            shadow: false
        }
    }
    function warningCard() {
        return {
            radius: Theme.smallCardRadius,
            borderColor: Theme.withAlpha(Theme.warning, 0.35),
            gradientStart: Theme.warningCardGradientStart,
            gradientEnd: Theme.warningCardGradientEnd,
            shadow: false
        }
    }
    function dangerCard() {
        return {
            radius: Theme.cardRadius,
            borderColor: Theme.withAlpha(Theme.danger, 0.30),
            color: Theme.withAlpha(Theme.danger, 0.06),
            shadow: false
        }
    }
    // The decoration of the shared screens.
    function glassCard(radius, borderColor) {
        return {
            radius: radius,
            borderColor: borderColor !== undefined ? borderColor : Theme.border,
            color: Theme.surface,
            shadow: false
        }
    }
}
