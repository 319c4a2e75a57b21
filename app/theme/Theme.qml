pragma Singleton
import QtQuick

// The one dark theme of the client: every colour, type style and shared size lives here, so a page
// never spells a colour or a radius itself. Colours with meaning come from the palette; the rest
// are tints of white or of a palette colour.
QtObject {
    id: theme

    // The font ships with the application as one face per weight in use, cut from the variable
    // font (Qt 6.4 cannot set its "wght" axis). The loaders register them before any text is laid out.
    readonly property list<FontLoader> _fontLoaders: [
        FontLoader { source: "qrc:/assets/fonts/static/InterTight-400.ttf" },
        FontLoader { source: "qrc:/assets/fonts/static/InterTight-500.ttf" },
        FontLoader { source: "qrc:/assets/fonts/static/InterTight-600.ttf" },
        FontLoader { source: "qrc:/assets/fonts/static/InterTight-700.ttf" },
        FontLoader { source: "qrc:/assets/fonts/static/InterTight-800.ttf" }
    ]
    readonly property string fontFamily: "Inter Tight"
    readonly property bool fontLoaded: {
        for (let i = 0; i < _fontLoaders.length; ++i) {
            if (_fontLoaders[i].status !== FontLoader.Ready)
                return false
        }
        return true
    }

    // Theme
    readonly property color background: "#080A16"        // window background
    readonly property color splashBackground: "#070A09"
    readonly property color dialogBackground: "#101B32"  // surfaces of the theme and dialogs
    readonly property color primary: "#01A0FE"
    readonly property color textOnPrimary: "#080A16"
    readonly property color secondary: "#78C7FF"
    readonly property color pressSplash: Qt.rgba(0x2E / 255, 0xE6 / 255, 0xA6 / 255, 0.08)

    // Palette: colours that carry meaning
    readonly property color accent: "#01A0FE"        // primary actions, links, eyebrows, focus
    readonly property color active: "#2EE6A6"        // active plan, connected tunnel, success
    readonly property color activeLight: "#3DF5A5"   // gradient partner of active
    readonly property color danger: "#FF5D64"        // errors, destructive states, invalid input
    readonly property color warning: "#F4B84A"       // warnings, expiring plan
    readonly property color textStrong: "#F1F5FF"    // titles and labels
    readonly property color textMuted: "#AAB2C4"     // body text
    readonly property color textHint: "#879AB6"      // notes, chevrons
    readonly property color hairline: "#29AFCBFF"    // card and row borders, dividers
    readonly property color partner: "#D4AF37"       // partner offers in the news feed
    readonly property color white: "#FFFFFF"

    // Named tints
    readonly property color border: withAlpha(white, 0.09)
    readonly property color borderStrong: withAlpha(white, 0.12)
    readonly property color surface: withAlpha(white, 0.05)
    readonly property color surfaceStrong: withAlpha(white, 0.06)
    readonly property color divider: withAlpha(white, 0.06)
    readonly property color accentSoft: withAlpha(active, 0.12)
    readonly property color accentBorder: withAlpha(active, 0.30)
    readonly property color mintSoft: withAlpha(accent, 0.12)
    readonly property color featureText: "#B7C5C1"
    readonly property color snackText: active
    readonly property color snackBackground: "#111814"

    // Buttons
    readonly property color buttonGradientStart: "#25DFAA"
    readonly property color buttonGradientEnd: "#41F5B9"
    readonly property color buttonText: "#041322"
    readonly property color toggleOffTrack: "#53615D"

    // Card decorations: gradient from top left to bottom right
    readonly property color cardGradientStart: "#E91A2A48"
    readonly property color cardGradientEnd: "#F00F182B"
    readonly property color cardShadow: "#2E000000"
    readonly property color mintCardGradientStart: "#C2173E69"
    readonly property color mintCardGradientEnd: "#E0102546"
    readonly property color warningCardGradientStart: "#6B4A3615"
    readonly property color warningCardGradientEnd: "#E61C1B16"
    readonly property real cardRadius: 20
    readonly property real smallCardRadius: 14
    readonly property real cardShadowOffset: 16
    readonly property real cardShadowBlur: 40

    // Backdrop of the desktop pages: radial gradient from slightly below the middle
    readonly property color backdropCentre: "#1D2B64"
    readonly property color backdropMiddle: "#121A38"
    readonly property color backdropEdge: "#0A0D1B"

    // Sign-in brand panel
    readonly property color brandGradientStart: "#152641"
    readonly property color brandGradientEnd: "#0A1127"

    // Dialogs and sheets
    readonly property color barrier: "#C2020605"
    readonly property color deviceLimitBarrier: "#BF040706"
    readonly property color dialogPanel: "#111C19"
    readonly property color dialogShadow: "#99000000"
    readonly property real dialogWidth: 460
    readonly property real dialogRadius: 22
    readonly property real dialogWindowMargin: 60
    readonly property int dialogTransitionMs: 180

    // Motion
    readonly property int fadeMs: 150
    readonly property int toggleMs: 160
    readonly property int themeChangeMs: 200

    // Type: one family; the weight picks the instance on the variable font's "wght" axis.
    readonly property real baseLineHeight: 1.3
    readonly property real baseLetterSpacing: -0.2

    // A font of the family at the given size and weight (default letter spacing -0.2).
    function font(pixelSize, weight, letterSpacing) {
        return Qt.font({
            family: fontFamily,
            pixelSize: pixelSize,
            weight: weight === undefined ? 400 : weight,
            letterSpacing: letterSpacing === undefined ? baseLetterSpacing : letterSpacing
        })
    }
    // The grotesk text of the shared screens: weight 500 unless given.
    function grotesk(pixelSize, weight) {
        return font(pixelSize, weight === undefined ? 500 : weight)
    }
    function mono(pixelSize) {
        return font(pixelSize, 700)
    }

    // Type styles of the desktop pages (line heights beside them)
    readonly property font titleFont: font(26, 800, -0.5)
    readonly property real titleLineHeight: 1.15
    readonly property font cardTitleFont: font(15, 700)
    readonly property font labelFont: font(12, 700)
    readonly property font bodyFont: font(13, 500)
    readonly property real bodyLineHeight: 1.55
    readonly property font eyebrowFont: font(11, 800, 1.4)

    // The colour with the given opacity (0 to 1).
    function withAlpha(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }
}
