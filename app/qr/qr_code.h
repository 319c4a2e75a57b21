#pragma once

#include <QImage>
#include <QString>

namespace QrCode {

// The text (as UTF-8) as a black-on-white QR code at medium error correction: `moduleSize`
// pixels a module, with a quiet zone of `quietModules` modules around it. A null image when the
// text cannot be encoded (empty or too long).
QImage image(const QString &text, int moduleSize = 1, int quietModules = 4);

} // namespace QrCode
