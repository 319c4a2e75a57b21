/*
 * Builds the onboarding illustrations as SVG text. Small helpers format numbers, rounded rects and
 * groups. The brand mark is read once from the icon asset and embedded wherever it is drawn. Each
 * page function returns its layers bottom first: static ones as one fixed document, animated ones
 * as a function of the clock value t. Animated values come from _seg, which maps a slice of the
 * period through a cubic easing curve solved by bisection; artDocument wraps every layer in the
 * same 300 x 240 view box.
 */
#include "art_layers.h"

#include "core/log_categories.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace onboarding {

namespace {

QString num(double value)
{
    // Eight significant digits in 'g' form drop trailing zeros, so 30 prints as "30" and 4.5 as
    // "4.5".
    return QString::number(value, 'g', 8);
}

QString rect(double x, double y, double w, double h, double r, const QString &fill)
{
    // Only rx is written; in SVG, ry then takes the same value, so corners are round.
    return QStringLiteral(R"~(<rect x="%1" y="%2" width="%3" height="%4" rx="%5" fill="%6"/>)~")
        .arg(num(x), num(y), num(w), num(h), num(r), fill);
}

QString group(double opacity, const QString &body, const QString &transform = {})
{
    // Opacity goes on the group, so overlapping shapes inside it fade together rather than each on
    // its own.
    QString attributes = QStringLiteral(R"~( opacity="%1")~").arg(num(opacity));
    if (!transform.isEmpty())
        attributes += QStringLiteral(R"~( transform="%1")~").arg(transform);
    return QStringLiteral("<g%1>%2</g>").arg(attributes, body);
}

// The icon's disc and paths, copied element by element, so the illustrations and the application
// icon can never drift apart.
QString readMarkElements()
{
    QFile file(QStringLiteral(":/assets/icon/tovra-app-icon.svg"));
    // A missing asset gives an empty string, and every brand mark is then an empty group.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcUi) << "OnboardingArt: brand mark asset missing";
        return {};
    }
    QString elements;
    QXmlStreamReader xml(&file);
    // The root svg is entered by continuing. Each child is copied as a self-closing tag and then
    // skipped, so anything nested inside a child is not copied.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("svg"))
            continue; // descend into the root
        elements += QLatin1Char('<') + xml.name().toString();
        for (const auto &attribute : xml.attributes())
            elements += QStringLiteral(R"~( %1="%2")~").arg(attribute.qualifiedName(), attribute.value().toString().toHtmlEscaped());
        elements += QStringLiteral("/>");
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        qCWarning(lcUi) << "OnboardingArt: brand mark asset unreadable:" << xml.errorString();
    return elements;
}

const QString &markElements()
{
    // Read on first use only; later calls share the same string, including an empty one after a
    // failure.
    static const QString elements = readMarkElements();
    return elements;
}

// A ring that breathes: its layer opacity eases 0.4 -> 1 over the first half and back.
ArtLayer pulse(double cx, double cy, double r)
{
    // Over 2400 ms the opacity rises, then falls. At t = 0.25, u = 0.5 and the symmetric curve
    // gives 0.5, so opacity is 0.4 + 0.6 * 0.5 = 0.7.
    return {2400, [=](double t) {
                const double opacity = t < 0.5 ? _seg(kEaseInOut, t, 0, 0.5, 0.4, 1)
                                               : _seg(kEaseInOut, t, 0.5, 1, 1, 0.4);
                const QString ring = QStringLiteral(
                    R"~(<circle cx="%1" cy="%2" r="%3" stroke="#27FFB3" stroke-opacity="0.12" stroke-width="10"/>)~"
                    R"~(<circle cx="%1" cy="%2" r="%3" stroke="#27FFB3" stroke-opacity="0.12" stroke-width="2"/>)~")
                    .arg(num(cx), num(cy), num(r));
                return artDocument(group(opacity, ring));
            }};
}

ArtLayer fixed(const QString &body)
{
    const QByteArray document = artDocument(body);
    // The document is built once and captured; the lambda ignores t, so every call returns the
    // same bytes.
    return {0, [document](double) { return document; }};
}

std::vector<ArtLayer> everydayUse()
{
    struct Bar { double x; const char *color; };
    QString bars;
    // Three columns on each side, each darker towards the edge and full height (y 30 to 210).
    for (const Bar &bar : {Bar{14, "#0E3226"}, Bar{38, "#104032"}, Bar{62, "#124C3A"},
                           Bar{229, "#124C3A"}, Bar{253, "#104032"}, Bar{277, "#0E3226"}})
        bars += rect(bar.x, 30, 9, 180, 4.5, QLatin1String(bar.color));
    // The two inner columns break in the middle, where the beam passes.
    for (double x : {86.0, 205.0}) {
        bars += rect(x, 30, 9, 62, 4.5, QStringLiteral("#135642"));
        bars += rect(x, 148, 9, 62, 4.5, QStringLiteral("#135642"));
    }

    // Over 2800 ms the beam slides from -92 to +92 units. Its opacity fades in over the first 18%
    // of the period, holds at 1, and fades out over the last 18%. At t = 0.5 the symmetric slide
    // curve gives a shift of 0.
    ArtLayer beam{2800, [](double t) {
                      const double shift = _seg(kSlideCurve, t, 0, 1, -92, 92);
                      const double opacity = _seg(kSlideCurve, t, 0, 0.18, 0, 1)
                          * _seg(kSlideCurve, t, 0.82, 1, 1, 0);
                      const QString body = QStringLiteral(
                          R"~(<defs><linearGradient id="beam" x1="0" y1="0" x2="1" y2="0">)~"
                          R"~(<stop offset="0" stop-color="#27FFB3" stop-opacity="0"/>)~"
                          R"~(<stop offset="1" stop-color="#27FFB3"/></linearGradient></defs>)~"
                          R"~(<rect x="98" y="117" width="104" height="6" rx="3" fill="url(#beam)"/>)~"
                          R"~(<circle cx="202" cy="120" r="4.5" fill="#27FFB3"/>)~");
                      // The translate moves the whole group: the rect spanning x 98..202 starts at
                      // 6..110 and ends at 190..294, inside the 300-wide board.
                      return artDocument(group(opacity, body, QStringLiteral("translate(%1 0)").arg(num(shift))));
                  }};

    // Bottom to top: the columns at 0.92 opacity, the moving beam, then the brand mark 100 units
    // wide at (100, 70).
    return {fixed(group(0.92, bars)), beam, fixed(_brandMark(100, 70, 100))};
}

QString threeBars(const double (&rows)[3][2], const char *color)
{
    QString bars;
    for (const auto &row : rows)
        bars += rect(42, row[0], row[1], 13, 6.5, QLatin1String(color));
    return bars;
}

std::vector<ArtLayer> privacy()
{
    static constexpr double kept[3][2] = {{20, 216}, {45, 152}, {70, 188}};
    static constexpr double history[3][2] = {{157, 130}, {182, 200}, {207, 116}};

    // The lower lines of history fade almost away, stay gone a while, and come back.
    ArtLayer forgetting{3600, [](double t) {
                            double opacity = 1;
                            if (t >= 0.08 && t < 0.46)
                                opacity = _seg(kEaseInOut, t, 0.08, 0.46, 1, 0.05);
                            else if (t >= 0.46 && t < 0.72)
                                opacity = 0.05;
                            else if (t >= 0.72)
                                opacity = _seg(kEaseInOut, t, 0.72, 1, 0.05, 1);
                            return artDocument(group(opacity, threeBars(history, "#1B5C48")));
                        }};

    const QString lockBadge = QStringLiteral(
        R"~(<g transform="translate(190 158)">)~"
        R"~(<circle cx="16" cy="16" r="23" fill="#070A09"/>)~"
        R"~(<circle cx="16" cy="16" r="19" fill="#27FFB3"/>)~"
        R"~(<path d="M9 14A7 7 0 0 1 23 14" stroke="#04231A" stroke-width="3" stroke-linecap="round"/>)~"
        R"~(<rect x="7" y="14" width="18" height="13" rx="4" fill="#04231A"/></g>)~");

    // The pulse is centred on the mark: (94 + 112 / 2, 64 + 112 / 2) = (150, 120). The lock badge
    // is drawn after the mark, so it sits above it.
    return {fixed(threeBars(kept, "#11382C")), forgetting, pulse(150, 120, 72),
            fixed(_brandMark(94, 64, 112) + lockBadge)};
}

std::vector<ArtLayer> simpleToUse()
{
    const QString phone = QStringLiteral(
        R"~(<rect x="62" y="6" width="176" height="228" rx="24" fill="#0C1613" stroke="#1D3A31" stroke-width="2"/>)~")
        + _brandMark(78, 20, 24)
        + QStringLiteral(R"~(<rect x="110" y="26" width="54" height="8" rx="4" fill="#2EE6A6" fill-opacity="0.38"/>)~");

    const QString power = QStringLiteral(
        R"~(<circle cx="150" cy="112" r="46" fill="#27FFB3"/>)~"
        R"~(<g stroke="#04231A" stroke-width="6" stroke-linecap="round">)~"
        R"~(<path d="M150 92V112"/><path d="M133.5 100.5A24 24 0 1 0 166.5 100.5"/></g>)~"
        R"~(<path d="M88 182H212" stroke="#1D3A31" stroke-width="2" stroke-linecap="round"/>)~"
        R"~(<g stroke="#2EE6A6" stroke-opacity="0.55" stroke-width="2.6" stroke-linecap="round">)~"
        R"~(<rect x="120" y="198" width="18" height="26" rx="4"/>)~"
        R"~(<rect x="152" y="200" width="30" height="19" rx="3"/>)~"
        R"~(<path d="M148 224H186"/></g>)~");

    // The pulse ring (radius 62) shares the power disc's centre (150, 112) and lies 16 units
    // outside its radius of 46.
    return {fixed(phone), pulse(150, 112, 62), fixed(power)};
}

} // namespace

double Curve::transform(double t) const
{
    // Out-of-range t is clamped, which also pins the curve's ends to exactly 0 and 1.
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    const auto at = [](double a, double b, double m) {
        // One coordinate of the cubic Bezier with end points 0 and 1 and control values a and b,
        // at parameter m.
        return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
    };
    // x(m) rises monotonically for control points within 0..1: bisect for x(m) = t.
    double lo = 0, hi = 1;
    // Forty halvings shrink the bracket to 2^-40 of the unit interval, far below any visible step.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (at(x1, x2, mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    // The curve's y is read at the middle of the final bracket.
    return at(y1, y2, (lo + hi) / 2);
}

double _seg(const Curve &curve, double t, double a, double b, double from, double to)
{
    // Before a the result is `from` and after b it is `to`. For example t = 0.3 on the slice
    // 0..0.5 gives u = 0.6.
    const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return from + (to - from) * curve.transform(u);
}

QString _brandMark(double x, double y, double size)
{
    // Dividing by 1024 maps the asset's coordinates to `size` units: 100 gives a scale of 0.09766.
    return QStringLiteral(R"~(<g transform="translate(%1 %2) scale(%3)">%4</g>)~")
        .arg(num(x), num(y), QString::number(size / 1024, 'f', 5), markElements());
}

QByteArray artDocument(const QString &body)
{
    // The default fill of none makes shapes without a fill, such as the pulse circles, draw only
    // their strokes.
    return QStringLiteral(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 240" fill="none">%1</svg>)~")
        .arg(body)
        .toUtf8();
}

std::vector<ArtLayer> artLayers(int page)
{
    switch (page) {
    case 0: return everydayUse();
    case 1: return privacy();
    case 2: return simpleToUse();
    // Any other page, negative ones included, gives no layers.
    default: return {};
    }
}

} // namespace onboarding
