/*
 * Paints the picture shown with a named article. A fixed recipe table gives each known name two
 * gradient colours, an accent colour and a motif. paint() fills a 1200×630 image with a diagonal
 * gradient and an accent glow, draws that recipe's motif through the switch on Motif, and encodes
 * the result as PNG. NewsArt::png resolves the name first, so unknown names are never painted. It
 * keeps each PNG in m_cache by name, so a known name is painted at most once per NewsArt.
 */
#include "news_art.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr int width = 1200;
constexpr int height = 630;

enum class Motif { rings, routes, shield, grid };

struct Recipe
{
    const char *name;
    // from and to are the gradient's top-left and bottom-right colours; accent colours the glow
    // and every stroke and fill of the motif.
    const char *from;
    const char *to;
    const char *accent;
    Motif motif;
};

// Fixed recipes: the same name always gives the same picture.
constexpr Recipe recipes[] = {
    {"release", "#0A1A4A", "#0E7C86", "#2EE6A6", Motif::rings},
    {"partner-travel", "#2A1B05", "#7A5A12", "#F4D27A", Motif::routes},
    {"privacy", "#0B1030", "#3B2A7A", "#78C7FF", Motif::shield},
    {"maintenance", "#06201F", "#14504A", "#F4B84A", Motif::grid},
};

// Linear search by exact, case-sensitive name, giving null for any name not in the table.
const Recipe *recipeFor(const QString &name)
{
    for (const Recipe &recipe : recipes) {
        if (name == QLatin1String(recipe.name))
            return &recipe;
    }
    return nullptr;
}

QColor withAlpha(const char *colour, int alpha)
{
    QColor c{QLatin1String(colour)};
    c.setAlpha(alpha);
    return c;
}

void paintRings(QPainter &p, const Recipe &r)
{
    const QPointF centre(width * 0.72, height * 0.42);
    // Nine rings of radius 48×i that fade as they grow: i = 1 gives alpha 136 and width 2, i = 9
    // gives alpha 24 and width 4, and every third ring is thicker.
    for (int i = 1; i <= 9; ++i) {
        p.setPen(QPen(withAlpha(r.accent, 150 - i * 14), i % 3 == 0 ? 4 : 2));
        p.drawEllipse(centre, i * 48.0, i * 48.0);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(r.accent, 230));
    p.drawEllipse(centre, 16, 16);
    // Seven dots on rings 2 to 5: i % 4 cycles the radius through 96, 144, 192 and 240, while the
    // angle steps by 0.9 radians from 0.4.
    for (int i = 0; i < 7; ++i) {
        const double angle = i * 0.9 + 0.4;
        const double radius = 96.0 + 48.0 * (i % 4);
        p.drawEllipse(centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius), 6, 6);
    }
}

void paintRoutes(QPainter &p, const Recipe &r)
{
    const QPointF stops[] = {{140, 470}, {420, 250}, {760, 380}, {1060, 150}};
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i + 1 < 4; ++i) {
        QPainterPath arc(stops[i]);
        // The control point sits 140 px above each leg's midpoint, so every arc bows upwards: from
        // (140,470) to (420,250) it is (280,220).
        const QPointF mid = (stops[i] + stops[i + 1]) / 2 - QPointF(0, 140);
        arc.quadTo(mid, stops[i + 1]);
        p.setPen(QPen(withAlpha(r.accent, 200), 4, Qt::DashLine, Qt::RoundCap));
        p.drawPath(arc);
    }
    p.setPen(Qt::NoPen);
    for (const QPointF &stop : stops) {
        p.setBrush(withAlpha(r.accent, 70));
        p.drawEllipse(stop, 30, 30);
        p.setBrush(withAlpha(r.accent, 255));
        p.drawEllipse(stop, 11, 11);
    }
}

void paintShield(QPainter &p, const Recipe &r)
{
    const double cx = width * 0.7;
    QPainterPath shield;
    shield.moveTo(cx, 90);
    shield.lineTo(cx + 170, 150);
    // With cx = 840 the outline runs from the top at (840,90) to the right shoulder, curves down
    // to the tip at (840,540), then mirrors back to the left shoulder.
    shield.cubicTo(cx + 170, 360, cx + 90, 470, cx, 540);
    shield.cubicTo(cx - 90, 470, cx - 170, 360, cx - 170, 150);
    shield.closeSubpath();
    p.setPen(QPen(withAlpha(r.accent, 220), 6));
    p.setBrush(withAlpha(r.accent, 40));
    p.drawPath(shield);
    QPainterPath tick;
    tick.moveTo(cx - 70, 310);
    tick.lineTo(cx - 15, 365);
    tick.lineTo(cx + 80, 255);
    p.setPen(QPen(withAlpha(r.accent, 255), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void paintGrid(QPainter &p, const Recipe &r)
{
    p.setPen(QPen(withAlpha(r.accent, 45), 1));
    for (int x = 0; x <= width; x += 60)
        p.drawLine(x, 0, x, height);
    for (int y = 0; y <= height; y += 60)
        p.drawLine(0, y, width, y);
    p.setBrush(Qt::NoBrush);
    const QPointF centre(width * 0.74, height * 0.5);
    p.setPen(QPen(withAlpha(r.accent, 230), 22, Qt::SolidLine, Qt::FlatCap));
    // drawArc takes angles in sixteenths of a degree: segment i starts at i×45 + 8 degrees and
    // spans 29, so the eight segments leave 16-degree gaps.
    for (int i = 0; i < 8; ++i)
        p.drawArc(QRectF(centre - QPointF(120, 120), QSizeF(240, 240)), i * 45 * 16 + 8 * 16, 29 * 16);
    p.setPen(QPen(withAlpha(r.accent, 230), 10));
    p.drawEllipse(centre, 70, 70);
}

QByteArray paint(const Recipe &r)
{
    // RGB32 has no alpha channel, so the first full-rect gradient sets every pixel before the glow
    // and motif blend over it.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, width, height);
    base.setColorAt(0, QColor(QLatin1String(r.from)));
    base.setColorAt(1, QColor(QLatin1String(r.to)));
    p.fillRect(image.rect(), base);
    QRadialGradient glow(QPointF(width * 0.7, height * 0.4), width * 0.45);
    glow.setColorAt(0, withAlpha(r.accent, 70));
    glow.setColorAt(1, withAlpha(r.accent, 0));
    p.fillRect(image.rect(), glow);
    switch (r.motif) {
    case Motif::rings: paintRings(p, r); break;
    case Motif::routes: paintRoutes(p, r); break;
    case Motif::shield: paintShield(p, r); break;
    case Motif::grid: paintGrid(p, r); break;
    }
    // Painting is ended before the image is encoded, so all drawing is in the saved PNG.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

std::optional<QByteArray> NewsArt::png(const QString &name)
{
    const Recipe *recipe = recipeFor(name);
    if (!recipe)
        return std::nullopt;
    auto cached = m_cache.constFind(name);
    if (cached == m_cache.constEnd())
        cached = m_cache.insert(name, paint(*recipe));
    return *cached;
}
