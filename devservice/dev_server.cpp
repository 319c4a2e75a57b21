/*
 * Runs the HTTP side of the development service. Each request is copied into a DevRequest,
 * dispatched, logged, and then written by deliver, which carries out any delay, drop or trickle a
 * fault asks for. Admin paths skip faults and the request log. Other paths first take a fault for
 * their method and path, then go to a release download or, through the idempotency cache, to the
 * API router. The fault table and request log are members that AdminRoutes reads and edits by
 * reference.
 */
#include "dev_server.h"

#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

const QString adminPrefix = QStringLiteral("/__admin/");
// The request log keeps only the newest 10,000 entries; the oldest is dropped first.
constexpr qsizetype maxLoggedRequests = 10'000;

QByteArray methodName(QHttpServerRequest::Method method)
{
    // Uses the enum's key name, uppercased to match the method strings the routes are registered
    // with. A value with no key becomes UNKNOWN.
    const char *key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArrayLiteral("UNKNOWN");
}

QByteArray reasonPhrase(int status)
{
    // Any status not listed here goes out with the generic phrase "Status".
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

DevRequest copyRequest(const QHttpServerRequest &request)
{
    DevRequest copy;
    copy.method = methodName(request.method());
    // Decoded once, as a service routes: an id arrives as the client's caller gave it.
    copy.path = request.url().path(QUrl::FullyDecoded);
    copy.query = QUrlQuery(request.url());
    // Header names are stored lowercased, so lookups elsewhere use lowercase keys such as
    // "accept-language" and "idempotency-key".
    for (const auto &[name, value] : request.headers())
        copy.headers.insert(name.toLower(), value);
    copy.body = request.body();
    copy.peer = request.remoteAddress();
    copy.lang = preferredLanguage(copy.headers.value("accept-language"));
    return copy;
}

} // namespace

// Several route groups register on the same m_api and m_admin routers, in the order of the install
// calls below. The log callback handed to ApiRoutes writes through this server.
DevServer::DevServer(AccountStore &store, PurchaseStore &purchases, ReleaseStore &releases,
                     ApiRoutes::Tunnel tunnel, QObject *parent)
    : QAbstractHttpServer(parent),
      m_apiRoutes(store, std::move(tunnel), [this](const QString &line) { log(line); }),
      m_adminRoutes(store, m_faults, m_requests),
      m_purchaseRoutes(purchases),
      m_updateRoutes(releases)
{
    m_apiRoutes.install(m_api);
    m_newsRoutes.install(m_api);
    m_updateRoutes.install(m_api);
    m_adminRoutes.install(m_admin);
    m_purchaseRoutes.install(m_api, m_admin);
    m_updateRoutes.installAdmin(m_admin);
    if (!m_newsRoutes.seedError().isEmpty())
        log(QStringLiteral("warning: no news: %1").arg(m_newsRoutes.seedError()));
}

void DevServer::log(const QString &line)
{
    // One stream to stdout serves every call. Qt::endl flushes after each line.
    static QTextStream out(stdout);
    out << line << Qt::endl;
}

bool DevServer::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    const DevRequest request = copyRequest(httpRequest);
    const bool isAdmin = request.path.startsWith(adminPrefix);

    DevResponse response;
    // Release files are streamed from disk rather than written as one answer.
    std::function<void(QTcpSocket *)> stream;
    std::optional<Fault> fault;
    bool replayed = false;
    if (isAdmin) {
        // Only a loopback peer reaches the admin router. Any other peer gets 403.
        response = request.peer.isLoopback()
            ? m_admin.dispatch(request)
            : DevResponse::error(403, QStringLiteral("Admin calls are accepted from loopback only."));
    } else {
        fault = m_faults.take(request.method, request.path);
        // A fault that does not replace the answer is still kept, so deliver can delay, drop or
        // trickle the real response.
        if (fault && fault->replacesAnswer()) {
            response = fault->answer();
        } else if (UpdateRoutes::isDownload(request.path)) {
            UpdateRoutes::Download download = m_updateRoutes.download(request);
            response = download.response;
            stream = std::move(download.stream);
        } else {
            const auto answer = m_idempotency.answer(request, [&] { return m_api.dispatch(request); });
            response = answer.response;
            replayed = answer.replayed;
        }
    }

    // A dropped request is logged with status 0 and shown as "dropped" in the output line.
    const bool drop = fault && fault->drop;
    const int status = drop ? 0 : response.status;
    if (!isAdmin) {
        if (m_requests.size() >= maxLoggedRequests)
            m_requests.removeFirst();
        m_requests.append(RequestRecord{request.method, request.path, status,
                                        request.headers.value("idempotency-key"), replayed,
                                        fault && fault->replacesAnswer()});
    }
    // Encoded, so that a crafted path cannot forge log lines.
    const QString loggedPath = httpRequest.url().path(QUrl::FullyEncoded);
    log(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(request.method), loggedPath,
                                         drop ? QStringLiteral("dropped") : QString::number(status)));

    // The response is rendered in the request's language before delivery. Returning true marks
    // every request as handled here.
    deliver(socket, response.spoken(request.lang), fault, std::move(stream));
    return true;
}

void DevServer::deliver(QTcpSocket *socket, const DevResponse &response, const std::optional<Fault> &fault,
                        std::function<void(QTcpSocket *)> stream)
{
    const QPointer<QTcpSocket> target(socket);
    // Copies of the stream and response are captured, so the same writer works now or later from a
    // timer.
    const auto write = [stream, response](QTcpSocket *to) {
        if (stream)
            stream(to);
        else
            to->write(head(response) + response.body);
    };
    // With no fault, or a fault whose delay, drop and trickle are all off, the answer is written
    // at once.
    if (!fault || (fault->delayMs == 0 && !fault->drop && fault->trickleMs == 0)) {
        write(socket);
        return;
    }
    // Aborting inside the server's own read handler would pull the socket from under it.
    const bool drop = fault->drop;
    const int trickleMs = fault->trickleMs;
    // The timer holds a QPointer, so if the socket is destroyed before the delay ends, nothing is
    // written.
    QTimer::singleShot(fault->delayMs, this, [this, target, response, drop, trickleMs, write, streamed = bool(stream)] {
        if (!target)
            return;
        if (drop) {
            target->abort();
            return;
        }
        // A streamed download is never trickled. After the delay it is written through its stream
        // in one go.
        if (trickleMs == 0 || streamed) {
            write(target);
            return;
        }
        // The head at once, then the body a piece at a time with a pause before each.
        target->write(head(response));
        constexpr int pieces = Fault::tricklePieces;
        // The piece size is rounded up. With 10 bytes and 4 pieces the size is 3, so the pieces
        // are 3, 3, 3 and 1 bytes. An empty body makes every piece empty.
        const qsizetype size = (response.body.size() + pieces - 1) / pieces;
        for (int i = 0; i < pieces; ++i) {
            const QByteArray piece = response.body.mid(i * size, size);
            // Piece i is written trickleMs * (i + 1) after the delay timer fires. For example,
            // with 100 ms the pieces go out at 100, 200, 300 ms and so on.
            QTimer::singleShot(trickleMs * (i + 1), this, [target, piece] {
                if (target)
                    target->write(piece);
            });
        }
    });
}

void DevServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // An unmatched request gets the standard 404 text in the request's language, written directly
    // without faults or logging.
    const DevResponse response = DevResponse::error(404, notFoundText()).spoken(copyRequest(request).lang);
    socket->write(head(response) + response.body);
}

QByteArray DevServer::head(const DevResponse &response)
{
    // Every response is framed as HTTP/1.1 with a Content-Length equal to the body size and a
    // keep-alive connection header.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
        + reasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    return head;
}
