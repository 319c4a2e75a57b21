#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// One GET of a release file: redirects are not followed and bodies are not decompressed (the bytes
// arrive exactly as sent); opening, the headers and every silence between two pieces of the body
// have their own limit. The body is handed on piece by piece and never collected here.
namespace ReleaseFetch {

struct Limits
{
    std::chrono::milliseconds connectTimeout;
    std::chrono::milliseconds headersTimeout;
    std::chrono::milliseconds silenceTimeout;
};

struct Head
{
    int status = 0;
    QByteArray mediaType;        // lower case, without parameters; empty when not sent
    std::optional<qint64> length; // the declared length, when there is one
};

// A refusal ends the transfer with that text; nothing means go on.
using HeadCheck = std::function<std::optional<QString>(const Head &)>;
using PieceSink = std::function<std::optional<QString>(const QByteArray &)>;

// Fails with an UpdateFailure: a refusal's text, a time-out, or the network's own error. A
// connection the server closes during the body ends the body; the caller's length check decides.
QCoro::Task<> get(QNetworkAccessManager &network, QUrl url, QList<QSslCertificate> extraCa,
                  Limits limits, HeadCheck onHead, PieceSink onPiece);

// The head check of every release file: status 200 and no HTML page, else `refusal`.
std::optional<QString> refuseUnlessFile(const Head &head, const QString &refusal);

// A whole small body; more than `maxBytes` fails with `tooLong`.
QCoro::Task<QByteArray> getSmall(QNetworkAccessManager &network, QUrl url,
                                 QList<QSslCertificate> extraCa, Limits limits, qint64 maxBytes,
                                 QString unavailable, QString tooLong);

// The SHA-256 of a file as lower-case hexadecimal, read back in pieces that let the event loop
// run between them; empty when it cannot be read.
QCoro::Task<QByteArray> sha256OfFile(QString path);

} // namespace ReleaseFetch
