#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The QR code of a QPay invoice: the service's picture when it sends one that decodes (base64,
// bare or after a data URL's ","), else the code drawn from the payload text, else nothing.
class QpayQrImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString picture READ picture WRITE setPicture NOTIFY codeChanged)
    Q_PROPERTY(QString payload READ payload WRITE setPayload NOTIFY codeChanged)
    Q_PROPERTY(Shown shown READ shown NOTIFY codeChanged)

public:
    enum Shown { Nothing, Picture, Drawn };
    Q_ENUM(Shown)

    explicit QpayQrImage(QQuickItem *parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString &picture);
    QString payload() const { return m_payload; }
    void setPayload(const QString &payload);
    Shown shown() const { return m_shown; }

    // The image in a picture text: the part after the last "," decoded as strict base64 and read
    // as an image file; a null image when either step fails.
    static QImage decodePicture(const QString &text);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void codeChanged();

private:
    void rebuild();

    QString m_picture;
    QString m_payload;
    QImage m_image;
    Shown m_shown = Nothing;
};
