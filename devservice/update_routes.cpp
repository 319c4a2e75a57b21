/*
 * Serves the client update flow: the version record per platform, installer downloads with their
 * checksum and signature files, and two admin calls that publish releases and pick a fault. The
 * routes read and change ReleaseStore. download() handles any path under /downloads/ and returns
 * either a ready response or a writer that streams to the socket. The chosen fault and tick
 * interval live in this object and apply to every later request until changed.
 */
#include "update_routes.h"

#include <QJsonArray>
#include <QTcpSocket>

namespace {

const QString kDownloads = QStringLiteral("/downloads/");
const QString kMirror = QStringLiteral("mirror");

// Maps the admin "mode" strings to faults; built once on first use, and its keys also make up the
// list shown in the 422 error.
const QHash<QString, UpdateRoutes::Fault> &faultNames()
{
    using F = UpdateRoutes::Fault;
    static const QHash<QString, F> names{
        {QStringLiteral("none"), F::none},
        {QStringLiteral("redirect"), F::redirect},
        {QStringLiteral("html"), F::html},
        {QStringLiteral("no_length"), F::noLength},
        {QStringLiteral("wrong_length"), F::wrongLength},
        {QStringLiteral("wrong_checksum"), F::wrongChecksum},
        {QStringLiteral("bad_signature"), F::badSignature},
        {QStringLiteral("oversize"), F::oversize},
        {QStringLiteral("stalled"), F::stalled},
        {QStringLiteral("slow"), F::slow},
    };
    return names;
}

// Only faults that change how the installer body is sent get a stream shape. redirect and html are
// answered before streaming, and the checksum and signature faults touch only the other files, so
// all of these stream normally.
InstallerStream::Shape shapeFor(UpdateRoutes::Fault fault)
{
    using F = UpdateRoutes::Fault;
    using S = InstallerStream::Shape;
    switch (fault) {
    case F::noLength: return S::noLength;
    case F::wrongLength: return S::wrongLength;
    case F::oversize: return S::oversize;
    case F::stalled: return S::stalled;
    case F::slow: return S::slow;
    default: return S::normal;
    }
}

DevResponse notFound()
{
    return DevResponse::error(404, notFoundText());
}

// https://<the Host the client asked>/<path>
QString ownAddress(const DevRequest &request, const QString &path)
{
    const QByteArray host = request.headers.value("host");
    return QStringLiteral("https://") + QString::fromLatin1(host.isEmpty() ? QByteArray("127.0.0.1") : host) + path;
}

QString downloadPath(const DevRelease &release)
{
    return kDownloads + release.platform + QLatin1Char('/') + release.fileName;
}

} // namespace

void UpdateRoutes::install(DevRouter &api)
{
    api.add("GET", QStringLiteral("/api/v1/app/version"), bindRoute(this, &UpdateRoutes::version));
}

void UpdateRoutes::installAdmin(DevRouter &admin)
{
    admin.add("POST", QStringLiteral("/__admin/release"), bindRoute(this, &UpdateRoutes::publish));
    admin.add("POST", QStringLiteral("/__admin/update-fault"), bindRoute(this, &UpdateRoutes::setFault));
}

bool UpdateRoutes::isDownload(const QString &path)
{
    return path.startsWith(kDownloads);
}

DevResponse UpdateRoutes::version(const DevRequest &request)
{
    // A missing or unknown platform query finds no release and gets the bilingual 404.
    const DevRelease *release = m_store.release(request.query.queryItemValue(QStringLiteral("platform")));
    if (!release)
        return DevResponse::error(404, DevText{QStringLiteral("No release for this platform."), QStringLiteral("Энэ үйлдлийн системд зориулсан хувилбар алга.")});
    // An empty stored url is replaced by this service's own download address, built from the
    // request's Host.
    return DevResponse::json(200, QJsonObject{
        {QStringLiteral("platform"), release->platform},
        {QStringLiteral("latest"), release->latest},
        {QStringLiteral("min_supported"), release->minSupported},
        {QStringLiteral("url"), release->url.isEmpty() ? ownAddress(request, downloadPath(*release)) : release->url},
        {QStringLiteral("notes"), release->notes},
    });
}

DevResponse UpdateRoutes::publish(const DevRequest &request)
{
    const QJsonObject body = request.json();
    ReleaseStore::Publication publication;
    publication.latest = body.value(QLatin1String("latest")).toString();
    publication.minSupported = body.value(QLatin1String("min_supported")).toString();
    publication.notes = body.value(QLatin1String("notes")).toString();
    publication.url = body.value(QLatin1String("url")).toString();
    // installer_text and installer_size are both optional. When both are given,
    // ReleaseStore::publish() uses the size, and a negative size is raised to 0.
    if (body.value(QLatin1String("installer_text")).isString())
        publication.installerBytes = body.value(QLatin1String("installer_text")).toString().toUtf8();
    if (body.value(QLatin1String("installer_size")).isDouble())
        publication.generatedSize = qMax<qint64>(0, body.value(QLatin1String("installer_size")).toInteger());

    const QString platform = body.value(QLatin1String("platform")).toString();
    // Without a platform, the same publication goes to windows and then to linux; an error on
    // linux returns 422 after windows has already been replaced.
    const QStringList platforms = platform.isEmpty() ? QStringList{QStringLiteral("windows"), QStringLiteral("linux")}
                                                     : QStringList{platform};
    QJsonArray published;
    for (const QString &each : platforms) {
        publication.platform = each;
        QString error;
        if (!m_store.publish(publication, &error))
            return DevResponse::error(422, error);
        const DevRelease *release = m_store.release(each);
        published.append(QJsonObject{{QStringLiteral("platform"), each},
                                     {QStringLiteral("path"), downloadPath(*release)},
                                     {QStringLiteral("sha256"), QString::fromLatin1(release->sha256)},
                                     {QStringLiteral("size"), release->size}});
    }
    return DevResponse::json(200, QJsonObject{{QStringLiteral("releases"), published}});
}

DevResponse UpdateRoutes::setFault(const DevRequest &request)
{
    const QJsonObject body = request.json();
    const QString mode = body.value(QLatin1String("mode")).toString();
    if (!faultNames().contains(mode))
        return DevResponse::error(422, QStringLiteral("\"mode\" must be one of: %1.")
                                           .arg(faultNames().keys().join(QStringLiteral(", "))));
    m_fault = faultNames().value(mode);
    // tick_ms defaults to 100 and is at least 1; every call resets it, even when the body leaves
    // it out.
    m_tickMs = qMax(1, body.value(QLatin1String("tick_ms")).toInt(100));
    return DevResponse::json(200, QJsonObject{{QStringLiteral("ok"), true}});
}

QByteArray UpdateRoutes::checksumFile(const DevRelease &release) const
{
    // Under wrongChecksum the first hex digit is swapped: "0..." becomes "1...", anything else
    // becomes "0...", so the digest never matches. The signature route signs this same text, so
    // the signature still verifies and only the digest check fails.
    const QByteArray digest = m_fault == Fault::wrongChecksum
        ? QByteArray(release.sha256).replace(0, 1, release.sha256.startsWith('0') ? "1" : "0")
        : release.sha256;
    return digest + '\n';
}

UpdateRoutes::Download UpdateRoutes::download(const DevRequest &request) const
{
    if (request.method != "GET")
        return {DevResponse::error(405, QStringLiteral("Method not allowed.")), {}};
    QStringList segments = request.path.mid(kDownloads.size()).split(QLatin1Char('/'));
    const bool mirror = segments.size() == 3 && segments.constFirst() == kMirror;
    if (mirror)
        segments.removeFirst();
    if (segments.size() != 2)
        return {notFound(), {}};
    const DevRelease *release = m_store.release(segments[0]);
    if (!release)
        return {notFound(), {}};

    const QString file = segments[1];
    if (file == release->fileName)
        return installer(*release, request, mirror);
    // The mirror prefix serves only the installer; the checksum and signature files exist only at
    // the main path.
    if (mirror)
        return {notFound(), {}};
    if (file == release->fileName + QStringLiteral(".sha256"))
        return {DevResponse{200, checksumFile(*release), "text/plain"}, {}};
    if (file == release->fileName + QStringLiteral(".sha256.sig")) {
        QByteArray signedBytes = checksumFile(*release);
        // The signature covers the checksum text plus extra bytes, so it fails to verify against
        // the checksum file the client received.
        if (m_fault == Fault::badSignature)
            signedBytes += "tampered";
        return {DevResponse{200, m_store.sign(signedBytes), "application/octet-stream"}, {}};
    }
    return {notFound(), {}};
}

UpdateRoutes::Download UpdateRoutes::installer(const DevRelease &release, const DevRequest &request,
                                               bool mirror) const
{
    // Mirror downloads ignore the fault, so the redirect target is served normally and the
    // redirect cannot loop.
    const Fault fault = mirror ? Fault::none : m_fault;
    if (fault == Fault::html) {
        return {DevResponse{200, "<!doctype html><html><body><h1>Download Tovra VPN</h1></body></html>",
                            "text/html; charset=utf-8"},
                {}};
    }
    if (fault == Fault::redirect) {
        const QByteArray location =
            ownAddress(request, kDownloads + kMirror + QLatin1Char('/') + release.platform + QLatin1Char('/') + release.fileName)
                .toUtf8();
        // The 302 is written raw to the socket with Content-Length 0 and keep-alive, so the
        // connection can carry the request to the mirror address.
        const auto redirect = [location](QTcpSocket *socket) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + location
                          + "\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n");
        };
        return {DevResponse{302, {}, {}}, redirect};
    }
    const QString path = m_store.installerPath(release);
    const InstallerStream::Shape shape = shapeFor(fault);
    const int tickMs = m_tickMs;
    // The lambda copies the path, shape and tick, so a later setFault() does not change a download
    // already handed out; a stream that cannot start aborts the socket.
    const auto stream = [path, shape, tickMs](QTcpSocket *socket) {
        if (!InstallerStream::start(socket, path, shape, tickMs))
            socket->abort();
    };
    return {DevResponse{200, {}, {}}, stream};
}
