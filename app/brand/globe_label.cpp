/*
 * Renders label text into a transparent, premultiplied image at the given device pixel ratio.
 * QTextLayout breaks the text to the maximum width. Once the line limit is reached, the remaining
 * text is elided onto the last line. The image is as wide as the widest line and as tall as the
 * number of lines times the line height, and each line is drawn on a baseline centred in its line
 * box.
 */
#include "globe_label.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxLines = 2;
constexpr double kMaxWidth = 164;
constexpr double kFontSize = 12;
constexpr double kLineHeight = 1.3;
constexpr double kLetterSpacing = -0.2;
constexpr QRgb kTextColor = 0xFFF1F5FF;
} // namespace

QImage renderGlobeLabel(const QString &text, double devicePixelRatio)
{
    // Empty or whitespace-only text yields a null image.
    if (text.trimmed().isEmpty())
        return {};
    QFont font(QStringLiteral("Inter Tight"));
    font.setPixelSize(int(kFontSize));
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kLetterSpacing);
    const QFontMetricsF metrics(font);

    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(kMaxWidth);
        // With kMaxLines at 2 this fires on the second line, which gets all the remaining text
        // rather than only what the layout placed there.
        if (lines.size() == kMaxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            lines << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, kMaxWidth);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();

    double width = 0;
    for (const QString &line : std::as_const(lines))
        width = std::max(width, metrics.horizontalAdvance(line));
    const double lineHeight = kFontSize * kLineHeight;
    // Each line box is 12 × 1.3 = 15.6 high, so two lines give ceil(31.2) = 32.
    const QSizeF size(std::ceil(width), std::ceil(lineHeight * lines.size()));

    // The pixel size is scaled by the ratio while painting stays in logical units: at ratio 2, two
    // lines make a 64-pixel-high image.
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(kTextColor));
    // The font's height is centred in the 15.6 line box, and the ascent is then added to reach the
    // baseline.
    const double baseline = (lineHeight - metrics.height()) / 2 + metrics.ascent();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(0, i * lineHeight + baseline), lines[i]);
    return image;
}
