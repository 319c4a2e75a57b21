/*
 * Streams an installer file onto a raw client socket. start() opens the file, writes the status
 * line and headers for the chosen shape, and then lets pump() send the body. The slow shape is
 * driven by a timer, while the other shapes are driven by the socket reporting written bytes.
 * finish() ends the body as its shape requires and deletes the stream.
 */
#include "installer_stream.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace {

constexpr qint64 kPieceBytes = 256 * 1024;
constexpr qint64 kSlowPieceBytes = 16 * 1024;
// Pieces are read from the file only while less than this waits to be sent.
constexpr qint64 kHighWaterBytes = 1024 * 1024;
constexpr qint64 kOversizeLength = 160LL * 1024 * 1024 + 1;

qint64 unsent(QTcpSocket *socket)
{
    qint64 bytes = socket->bytesToWrite();
    // For a TLS socket, ciphertext still queued counts as unsent too. Otherwise plaintext would
    // drain at once and the file would be read far ahead of the network.
    if (auto *ssl = qobject_cast<QSslSocket *>(socket))
        bytes += ssl->encryptedBytesToWrite();
    return bytes;
}

} // namespace

bool InstallerStream::start(QTcpSocket *socket, const QString &path, Shape shape, int tickMs)
{
    auto *stream = new InstallerStream(socket, shape);
    stream->m_file.setFileName(path);
    // When the file cannot be opened, nothing has been written yet, so the caller can still answer
    // the socket some other way.
    if (!stream->m_file.open(QIODevice::ReadOnly)) {
        delete stream;
        return false;
    }
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
    const qint64 size = stream->m_file.size();
    switch (shape) {
    case Shape::noLength:
        head += "Transfer-Encoding: chunked\r\n";
        break;
    case Shape::wrongLength:
        // Declaring size + 1 leaves the client waiting for one byte that never arrives until the
        // connection closes.
        head += "Content-Length: " + QByteArray::number(size + 1) + "\r\n";
        break;
    case Shape::oversize:
        head += "Content-Length: " + QByteArray::number(kOversizeLength) + "\r\n";
        break;
    default:
        head += "Content-Length: " + QByteArray::number(size) + "\r\n";
        break;
    }
    // A connection whose answer is not what it declares cannot carry another request.
    const bool closes = shape == Shape::wrongLength || shape == Shape::oversize;
    head += closes ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(head);

    // A slow stream writes 16 KiB per tick no matter how quickly the socket drains.
    if (shape == Shape::slow) {
        connect(&stream->m_ticker, &QTimer::timeout, stream, &InstallerStream::pump);
        stream->m_ticker.start(tickMs);
    } else {
        // Every completed write triggers another pump. The direct call below starts the flow.
        connect(socket, &QTcpSocket::bytesWritten, stream, &InstallerStream::pump);
        if (auto *ssl = qobject_cast<QSslSocket *>(socket))
            connect(ssl, &QSslSocket::encryptedBytesWritten, stream, &InstallerStream::pump);
        stream->pump();
    }
    return true;
}

InstallerStream::InstallerStream(QTcpSocket *socket, Shape shape)
    : QObject(socket), m_socket(socket), m_shape(shape)
{
    // If the client disconnects mid-stream, the stream is removed. m_socket then becomes null, and
    // a pending timer tick returns early in pump().
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void InstallerStream::pump()
{
    if (m_done || !m_socket)
        return;
    if (m_shape == Shape::slow) {
        writePiece(m_file.read(kSlowPieceBytes));
    } else {
        // Reading stops once 1 MiB or more is queued and resumes on the next bytesWritten signal,
        // so memory use stays bounded whatever the file size.
        while (!m_file.atEnd() && unsent(m_socket) < kHighWaterBytes) {
            writePiece(m_file.read(kPieceBytes));
            if (m_shape == Shape::stalled) {
                // The rest never comes; the client has to notice the silence.
                m_done = true;
                return;
            }
        }
    }
    if (m_file.atEnd())
        finish();
}

void InstallerStream::writePiece(const QByteArray &piece)
{
    if (piece.isEmpty())
        return;
    // A piece of 262144 bytes is framed as "40000\r\n" followed by the data and a CRLF. Empty
    // pieces are skipped because a zero-size chunk would end the body early.
    if (m_shape == Shape::noLength)
        m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
    else
        m_socket->write(piece);
}

void InstallerStream::finish()
{
    m_done = true;
    m_ticker.stop();
    if (m_shape == Shape::noLength)
        m_socket->write("0\r\n\r\n");
    if (m_shape == Shape::wrongLength || m_shape == Shape::oversize)
        m_socket->disconnectFromHost(); // after what is buffered has gone out
    deleteLater();
}
