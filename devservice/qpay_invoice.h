#pragma once

#include "purchase_store.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

// The parts of a QPay-style invoice the development service makes itself: the QR payload, its
// picture, and the bank apps with their logos (drawn here, no artwork from anywhere else).
namespace QpayInvoice {

// An EMV-style merchant payload (tag, two-digit length, value; CRC-16/CCITT at the end) naming
// the invoice and the tögrög amount.
QString payload(const QString &invoiceId, qint64 amountMnt);

// The payload as a QR code in PNG (medium error correction, a quiet zone of four modules), or an
// empty array when it cannot be encoded.
QByteArray qrPng(const QString &payload);

// A 64-pixel square logo: the bank's colour with its initial in white.
QByteArray logoPng(const DevBank &bank);

// {name, description, logo, link} per bank, the names in `lang`; the logos are served at
// `publicBase`/banks/<slug>.png.
QJsonArray bankLinks(const QList<DevBank> &banks, const QString &publicBase, const QString &payload,
                     DevLang lang);

} // namespace QpayInvoice
