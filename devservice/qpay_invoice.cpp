/*
 * Builds the parts of a QPay invoice: the EMV-style QR payload with its checksum, that payload
 * drawn as a QR code PNG, a generated logo PNG for each bank, and the per-bank app links that
 * carry the payload. payload joins tag-length-value fields made by field and seals them with
 * crc16. The result then feeds both qrPng and bankLinks. Every image is encoded to PNG in memory
 * through png.
 */
#include "qpay_invoice.h"

#include "qr/qr_code.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QString field(const char *tag, const QString &value)
{
    // Tag, two-digit length, value: field("58", "MN") gives "5802MN". Nested fields, as under tag
    // 26, come from passing one field's result as another's value.
    return QString::fromLatin1(tag) + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

// CRC-16/CCITT-FALSE, as EMV merchant payloads end with.
quint16 crc16(const QByteArray &data)
{
    // Polynomial 0x1021, start value 0xFFFF, no final XOR; each byte is shifted in high bit first.
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    // Encodes into a byte array through a QBuffer, so no file is written.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// 5 x 7 pixel capitals for the bank initials.
const std::array<const char *, 7> *glyph(QChar letter)
{
    static const std::array<const char *, 7> c{"01110", "10001", "10000", "10000", "10000", "10001", "01110"};
    static const std::array<const char *, 7> g{"01110", "10001", "10000", "10111", "10001", "10001", "01111"};
    static const std::array<const char *, 7> k{"10001", "10010", "10100", "11000", "10100", "10010", "10001"};
    static const std::array<const char *, 7> s{"01111", "10000", "10000", "01110", "00001", "00001", "11110"};
    static const std::array<const char *, 7> t{"11111", "00100", "00100", "00100", "00100", "00100", "00100"};
    static const std::array<const char *, 7> x{"10001", "10001", "01010", "00100", "01010", "10001", "10001"};
    // Matching ignores case; any other letter yields null, and the logo is then drawn without an
    // initial.
    switch (letter.toUpper().unicode()) {
    case 'C': return &c;
    case 'G': return &g;
    case 'K': return &k;
    case 'S': return &s;
    case 'T': return &t;
    case 'X': return &x;
    default: return nullptr;
    }
}

} // namespace

namespace QpayInvoice {

QString payload(const QString &invoiceId, qint64 amountMnt)
{
    // Field 54 carries the amount as plain digits of whole tögrög.
    QString body = field("00", QStringLiteral("01"))                  // payload format
        + field("01", QStringLiteral("12"))                           // dynamic: one payment
        + field("26", field("00", QStringLiteral("MN.QPAY")) + field("01", invoiceId))
        + field("52", QStringLiteral("4816"))                         // merchant category
        + field("53", QStringLiteral("496"))                          // tögrög
        + field("54", QString::number(amountMnt))
        + field("58", QStringLiteral("MN"))
        + field("59", QStringLiteral("TOVRA VPN"))
        + field("60", QStringLiteral("ULAANBAATAR"))
        + QStringLiteral("6304");
    // The body already ends with tag 63 and length 04, so the checksum covers them too; its four
    // hex digits are appended in upper case.
    return body + QStringLiteral("%1").arg(crc16(body.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray qrPng(const QString &text)
{
    const QImage picture = QrCode::image(text, 6, 4);
    // When QrCode::image gives a null image, an empty byte array is returned instead of a PNG.
    return picture.isNull() ? QByteArray() : png(picture);
}

QByteArray logoPng(const DevBank &bank)
{
    constexpr int size = 64;
    constexpr double radius = 14.0;
    constexpr int samples = 4;
    // Splits the 0xRRGGBB value into its three channels.
    const QRgb colour = qRgb(int(bank.colour >> 16) & 0xFF, int(bank.colour >> 8) & 0xFF,
                             int(bank.colour) & 0xFF);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A rounded square, its corners smoothed by sampling each pixel 4 x 4 times.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples;
                    const double py = y + (sy + 0.5) / samples;
                    // Clamping to the inner square from 14 to 50 finds its nearest point; a sample
                    // within 14 of that point lies inside the rounded square.
                    const double cx = std::clamp(px, radius, size - radius);
                    const double cy = std::clamp(py, radius, size - radius);
                    if (std::hypot(px - cx, py - cy) <= radius)
                        ++inside;
                }
            }
            // Coverage sets the alpha: 8 of 16 samples inside gives 127, so edge pixels blend into
            // the background.
            if (inside > 0)
                image.setPixel(x, y, qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                                           inside * 255 / (samples * samples)));
        }
    }
    // Only the initial's first character is drawn.
    if (const auto *rows = bank.initial.isEmpty() ? nullptr : glyph(bank.initial.front())) {
        constexpr int pixel = 5;
        // Each glyph cell is 5 × 5 pixels, so the letter is 25 × 35 and starts at (19, 14),
        // centred in the 64-pixel square.
        const int left = (size - 5 * pixel) / 2;
        const int top = (size - 7 * pixel) / 2;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                if ((*rows)[size_t(row)][column] != '1')
                    continue;
                for (int dy = 0; dy < pixel; ++dy) {
                    for (int dx = 0; dx < pixel; ++dx)
                        image.setPixel(left + column * pixel + dx, top + row * pixel + dy, qRgb(255, 255, 255));
                }
            }
        }
    }
    return png(image);
}

QJsonArray bankLinks(const QList<DevBank> &banks, const QString &publicBase, const QString &payload,
                     DevLang lang)
{
    QJsonArray links;
    // The payload is percent-encoded once and appended after each bank's scheme.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(payload));
    for (const DevBank &bank : banks) {
        // Both name and description carry the bank's name in the requested language.
        links.append(QJsonObject{{QStringLiteral("name"), bank.name.in(lang)},
                                 {QStringLiteral("description"), bank.name.in(lang)},
                                 {QStringLiteral("logo"), publicBase + QStringLiteral("/banks/") + bank.slug
                                                              + QStringLiteral(".png")},
                                 {QStringLiteral("link"), bank.scheme + encoded}});
    }
    return links;
}

} // namespace QpayInvoice
