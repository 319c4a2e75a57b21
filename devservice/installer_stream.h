#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpSocket;

// Writes one installer answer to a client connection straight from the file, never more than a
// little ahead of what the connection has sent, so a large installer never sits in memory. The
// shape can be one of the download faults the client must survive.
class InstallerStream : public QObject
{
    Q_OBJECT

public:
    enum class Shape {
        normal,      // Content-Length and the whole file
        noLength,    // chunked transfer coding, no declared length
        wrongLength, // one byte more declared than sent, then the connection closes
        oversize,    // a declared length above the client's 160 MiB limit
        stalled,     // the head and a first piece, then silence with the connection open
        slow,        // a small piece per tick
    };

    // Parented to the socket; it ends when the answer is written or the connection goes away.
    static bool start(QTcpSocket *socket, const QString &path, Shape shape, int tickMs);

private:
    InstallerStream(QTcpSocket *socket, Shape shape);
    void pump();
    void writePiece(const QByteArray &piece);
    void finish();

    QPointer<QTcpSocket> m_socket;
    QFile m_file;
    Shape m_shape;
    QTimer m_ticker;
    bool m_done = false;
};
