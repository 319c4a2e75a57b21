/*
 * Renders text as a QR code with libqrencode. The text is encoded as UTF-8 bytes at medium error
 * correction. Each dark module is then painted as a moduleSize square of black pixels on a white
 * 8-bit grayscale canvas, leaving quietModules blank modules on each side.
 */
#include "qr/qr_code.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace QrCode {

QImage image(const QString &text, int moduleSize, int quietModules)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty() || moduleSize < 1 || quietModules < 0)
        return {};
    // The unique_ptr with QRcode_free releases the symbol on every return path below.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char *>(utf8.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    // For example, a 21-module symbol with the default quiet zone of 4 and a moduleSize of 3 gives
    // 29 modules, an 87 × 87 pixel image.
    const int modules = code->width + 2 * quietModules;
    QImage picture(modules * moduleSize, modules * moduleSize, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of each byte decides whether a module is dark; the other bits
            // are ignored.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                uchar *line = picture.scanLine((y + quietModules) * moduleSize + dy);
                std::fill_n(line + (x + quietModules) * moduleSize, moduleSize, uchar(0));
            }
        }
    }
    return picture;
}

} // namespace QrCode
