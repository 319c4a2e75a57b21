import QtQuick
import Qt5Compat.GraphicalEffects
import Tovra

// The flag badge of a server: the country's flag for an assigned ISO 3166-1 alpha-2 code, else
// (and while the flag loads or when it fails) the globe symbol. Always a size × size square.
Item {
    id: icon
    property string code
    property real size: 21

    // The 249 officially assigned codes; only these have artwork under assets/flags/.
    readonly property var _assigned: "ad ae af ag ai al am ao aq ar as at au aw ax az ba bb bd be bf bg bh bi bj bl bm bn bo bq br bs bt bv bw by bz ca cc cd cf cg ch ci ck cl cm cn co cr cu cv cw cx cy cz de dj dk dm do dz ec ee eg eh er es et fi fj fk fm fo fr ga gb gd ge gf gg gh gi gl gm gn gp gq gr gs gt gu gw gy hk hm hn hr ht hu id ie il im in io iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky kz la lb lc li lk lr ls lt lu lv ly ma mc md me mf mg mh mk ml mm mn mo mp mq mr ms mt mu mv mw mx my mz na nc ne nf ng ni nl no np nr nu nz om pa pe pf pg ph pk pl pm pn pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg sh si sj sk sl sm sn so sr ss st sv sx sy sz tc td tf tg th tj tk tl tm tn to tr tt tv tw tz ua ug um us uy uz va vc ve vg vi vn vu wf ws ye yt za zm zw".split(" ")
    readonly property string normalised: {
        const c = code.trim().toLowerCase()
        return c === "uk" ? "gb" : c
    }
    readonly property bool hasFlag: _assigned.indexOf(normalised) >= 0

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Image {
        id: flag
        visible: false
        anchors.centerIn: parent
        width: icon.size
        height: icon.size * 0.75
        sourceSize: Qt.size(Math.ceil(width * 2), Math.ceil(height * 2))
        source: icon.hasFlag ? "qrc:/assets/flags/" + icon.normalised + ".svg" : ""
        asynchronous: true
        fillMode: Image.Stretch
        smooth: true
    }
    Rectangle {
        id: mask
        visible: false
        anchors.fill: flag
        radius: 4
    }
    OpacityMask {
        objectName: "flagImage"
        anchors.fill: flag
        source: flag
        maskSource: mask
        visible: flag.status === Image.Ready
        Accessible.ignored: true
    }
    Glyph {
        objectName: "flagGlobe"
        anchors.centerIn: parent
        visible: flag.status !== Image.Ready
        name: "globe"
        size: icon.size
        strokeWidth: 1.8
        color: "#2EE6A6"
    }
}
