#include "release_fetch.h"

#include "windows_update.h"

#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>

namespace ReleaseFetch {

namespace {

// Pieces are taken from the reply at most this large, and the reply buffers at most this much
// ahead of them: memory stays flat whatever the file's size.
constexpr qint64 kPieceBytes = 256 * 1024;
constexpr qint64 kReadBufferBytes = 1024 * 1024;
constexpr qint64 kHashPieceBytes = 1024 * 1024;
// Hashing yields to the event loop after this many pieces, so the window keeps drawing.
constexpr int kHashPiecesPerTurn = 16;

QString timedOut()
{
    return QStringLiteral("Timed out waiting for the update server");
}

QNetworkRequest requestFor(const QUrl &url, const QList<QSslCertificate> &extraCa)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Set by us, so Qt neither asks for nor undoes a compressed encoding.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Memory stays flat because the reply's read buffer holds the socket back, which is how it
    // works on HTTP/1.1, where it was measured; keep downloads there rather than rely on how
    // HTTP/2's flow control would fare.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!extraCa.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificates(extraCa);
        request.setSslConfiguration(ssl);
    }
    return request;
}

Head headOf(QNetworkReply &reply, int status)
{
    Head head;
    head.status = status;
    head.mediaType = reply.rawHeader("Content-Type").split(';').constFirst().trimmed().toLower();
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        head.length = length.toLongLong();
    return head;
}

} // namespace

std::optional<QString> refuseUnlessFile(const Head &head, const QString &refusal)
{
    if (head.status != 200 || head.mediaType == "text/html")
        return refusal;
    return std::nullopt;
}

QCoro::Task<> get(QNetworkAccessManager &network, QUrl url, QList<QSslCertificate> extraCa,
                  Limits limits, HeadCheck onHead, PieceSink onPiece)
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network.get(requestFor(url, extraCa)), [](QNetworkReply *r) { r->deleteLater(); });
    reply->setReadBufferSize(kReadBufferBytes);

    std::optional<QString> refusal;
    bool headSeen = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);

    // Aborting from inside one of the reply's own signals is left to the event loop.
    const auto refuse = [&](const QString &text) {
        if (refusal)
            return;
        refusal = text;
        watchdog.stop();
        QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto takeHead = [&] {
        if (headSeen || refusal)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        headSeen = true;
        watchdog.start(limits.silenceTimeout);
        if (const std::optional<QString> refused = onHead(headOf(*reply, status.toInt())))
            refuse(*refused);
    };
    const auto takeBody = [&] {
        takeHead();
        while (!refusal && headSeen && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(kPieceBytes);
            if (const std::optional<QString> refused = onPiece(piece))
                refuse(*refused);
        }
    };

    QObject::connect(reply.get(), &QNetworkReply::requestSent, &watchdog, [&] {
        if (!headSeen && !refusal)
            watchdog.start(limits.headersTimeout);
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &watchdog, takeHead);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &watchdog, [&] {
        if (!refusal)
            watchdog.start(limits.silenceTimeout);
        takeBody();
    });
    QObject::connect(&watchdog, &QTimer::timeout, reply.get(), [&] { refuse(timedOut()); });
    watchdog.start(limits.connectTimeout);

    co_await reply.get();
    watchdog.stop();
    takeBody(); // whatever arrived together with the end

    if (refusal)
        throw UpdateFailure(*refusal);
    const QNetworkReply::NetworkError error = reply->error();
    // A body cut short by the server is judged by the caller's length and checksum checks.
    if (error == QNetworkReply::NoError || (headSeen && error == QNetworkReply::RemoteHostClosedError))
        co_return;
    // HTTP errors were refused with the head; what is left failed below HTTP.
    throw UpdateFailure(reply->errorString());
}

QCoro::Task<QByteArray> getSmall(QNetworkAccessManager &network, QUrl url,
                                 QList<QSslCertificate> extraCa, Limits limits, qint64 maxBytes,
                                 QString unavailable, QString tooLong)
{
    QByteArray body;
    HeadCheck onHead = [unavailable](const Head &head) { return refuseUnlessFile(head, unavailable); };
    PieceSink onPiece = [&body, maxBytes, tooLong](const QByteArray &piece) -> std::optional<QString> {
        body += piece;
        if (body.size() > maxBytes)
            return tooLong;
        return std::nullopt;
    };
    co_await get(network, url, extraCa, limits, onHead, onPiece);
    co_return body;
}

QCoro::Task<QByteArray> sha256OfFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    int pieces = 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kHashPieceBytes);
        if (piece.isEmpty() && file.error() != QFileDevice::NoError)
            co_return QByteArray();
        hash.addData(piece);
        if (++pieces % kHashPiecesPerTurn == 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    co_return hash.result().toHex();
}

} // namespace ReleaseFetch
