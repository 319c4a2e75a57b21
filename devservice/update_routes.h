#pragma once

#include "http_types.h"
#include "installer_stream.h"
#include "release_store.h"

#include <functional>

class QTcpSocket;

// Client releases: the version record per platform, the installers under /downloads/ with their
// ".sha256" and ".sha256.sig" files, and the download faults a test chooses by an admin call.
class UpdateRoutes
{
public:
    enum class Fault {
        none,
        redirect,      // the installer answers 302 to a copy elsewhere on this service
        html,          // the installer answers with an HTML page
        noLength,      // chunked, no declared length
        wrongLength,   // a declared length the body does not reach
        wrongChecksum, // the checksum file names other bytes
        badSignature,  // the signature is over other bytes
        oversize,      // a declared length above 160 MiB
        stalled,       // the body stops after a first piece
        slow,          // the body trickles in small pieces
    };

    // A response to write, or (when `stream` is set) the writer of a streamed one.
    struct Download
    {
        DevResponse response;
        std::function<void(QTcpSocket *)> stream;
    };

    explicit UpdateRoutes(ReleaseStore &store) : m_store(store) {}

    void install(DevRouter &api);
    void installAdmin(DevRouter &admin);

    static bool isDownload(const QString &path);
    Download download(const DevRequest &request) const;

private:
    DevResponse version(const DevRequest &request);
    DevResponse publish(const DevRequest &request);
    DevResponse setFault(const DevRequest &request);

    QByteArray checksumFile(const DevRelease &release) const;
    Download installer(const DevRelease &release, const DevRequest &request, bool mirror) const;

    ReleaseStore &m_store;
    Fault m_fault = Fault::none;
    int m_tickMs = 100;
};
