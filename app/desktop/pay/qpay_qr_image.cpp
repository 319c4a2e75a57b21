#include "qpay_qr_image.h"

#include "qr/qr_code.h"

#include <QPainter>

#include <cmath>

QpayQrImage::QpayQrImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void QpayQrImage::setPicture(const QString &picture)
{
    if (m_picture == picture)
        return;
    m_picture = picture;
    rebuild();
}

void QpayQrImage::setPayload(const QString &payload)
{
    if (m_payload == payload)
        return;
    m_payload = payload;
    rebuild();
}

QImage QpayQrImage::decodePicture(const QString &text)
{
    const QString encoded = text.mid(text.lastIndexOf(QLatin1Char(',')) + 1).trimmed();
    if (encoded.isEmpty())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QImage::fromData(*decoded);
}

void QpayQrImage::rebuild()
{
    m_image = decodePicture(m_picture);
    m_shown = Picture;
    if (m_image.isNull()) {
        // One pixel a module; painting scales it up without smoothing.
        m_image = QrCode::image(m_payload, 1, 2);
        m_shown = m_image.isNull() ? Nothing : Drawn;
    }
    Q_EMIT codeChanged();
    update();
}

void QpayQrImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const bool enlarging = fitted.width() >= m_image.width();
    // Enlarged by a whole factor without smoothing, every module stays a sharp square of the same
    // size; a larger picture is smoothed on the way down.
    if (enlarging)
        fitted = QSizeF(m_image.size()) * std::floor(fitted.width() / m_image.width());
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, !enlarging);
    painter->drawImage(target, m_image);
}
