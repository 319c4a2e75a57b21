/*
 * Tests ByteCountingRelay against local TCP servers: bytes must arrive intact through the relay
 * and be counted in both directions, a client's half-close must reach the target after its data,
 * and a relay whose target refuses connections must drop its client. Each test starts the relay on
 * the target's port and connects its clients to relay.port().
 */
#include "tunnel/byte_counting_relay.h"

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <sys/socket.h>

// An echo server: whatever a client sends comes back.
class EchoServer : public QTcpServer
{
public:
    // Listens on a system-chosen loopback port during construction, so serverPort() is ready for
    // the relay; each socket writes back what it reads and deletes itself on disconnect.
    EchoServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
};

class TestByteCountingRelay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void carriesAndCountsEveryByte_data();
    void carriesAndCountsEveryByte();
    void passesOnTheEndOfStream();
    void closesClientWhenTargetIsGone();
};

void TestByteCountingRelay::carriesAndCountsEveryByte_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("connections");
    QTest::newRow("small") << 100 << 1;
    QTest::newRow("beyond the pending limit") << 6 * 1024 * 1024 << 1;
    QTest::newRow("several connections") << 200 * 1024 << 3;
}

void TestByteCountingRelay::carriesAndCountsEveryByte()
{
    QFETCH(int, size);
    QFETCH(int, connections);
    EchoServer echo;
    ByteCountingRelay relay;
    QVERIFY(relay.start(echo.serverPort()));
    QVERIFY(relay.port() != 0);

    QByteArray payload(size, Qt::Uninitialized);
    // fillRange writes size / 4 random 32-bit words; every row's size is a multiple of 4, so all
    // bytes are set (100 bytes take 25 words).
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(payload.data()), size / 4);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Sized up front so the references the lambdas keep to its elements stay valid.
    std::vector<QByteArray> received(connections);
    for (int i = 0; i < connections; ++i) {
        auto client = std::make_unique<QTcpSocket>();
        QTcpSocket *socket = client.get();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, &received, i] { received[i] += socket->readAll(); });
        socket->connectToHost(QHostAddress::LocalHost, relay.port());
        QVERIFY(socket->waitForConnected(5000));
        // Every connection sends the same payload, and each must get back exactly its own copy.
        socket->write(payload);
        clients.push_back(std::move(client));
    }
    for (int i = 0; i < connections; ++i) {
        QTRY_COMPARE_WITH_TIMEOUT(received[i].size(), payload.size(), 20000);
        QVERIFY(received[i] == payload);
    }
    // Each byte is counted once each way: three connections of 200 KiB give 614400 uploaded and
    // 614400 downloaded.
    QCOMPARE(relay.uploaded(), qint64(size) * connections);
    QCOMPARE(relay.downloaded(), qint64(size) * connections);
}

// A client that half-closes after its request (HTTP/1.0 style, SOCKS clients that shut down their
// side): the end of stream reaches the target, after every byte of the request.
void TestByteCountingRelay::passesOnTheEndOfStream()
{
    QTcpServer target;
    QVERIFY(target.listen(QHostAddress::LocalHost, 0));
    QByteArray request;
    bool ended = false;
    connect(&target, &QTcpServer::newConnection, &target, [&] {
        QTcpSocket *socket = target.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, &request] {
            request += socket->readAll();
            // The target answers only once the whole request has arrived, so the answer shows all
            // 8 bytes crossed before the half-close.
            if (request == "question")
                socket->write("answer");
        });
        connect(socket, &QTcpSocket::readChannelFinished, socket, [&ended] { ended = true; });
    });
    ByteCountingRelay relay;
    QVERIFY(relay.start(target.serverPort()));
    QTcpSocket client;
    QByteArray answer;
    connect(&client, &QTcpSocket::readyRead, &client, [&] { answer += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, relay.port());
    QVERIFY(client.waitForConnected(5000));
    client.write("question");
    QVERIFY(client.waitForBytesWritten(5000));
    QTRY_COMPARE(answer, QByteArray("answer"));
    ::shutdown(int(client.socketDescriptor()), SHUT_WR);
    QTRY_VERIFY(ended);
    QCOMPARE(request, QByteArray("question"));
    // 8 bytes of "question" went up and 6 of "answer" came down.
    QCOMPARE(relay.uploaded(), qint64(8));
    QCOMPARE(relay.downloaded(), qint64(6));
}

void TestByteCountingRelay::closesClientWhenTargetIsGone()
{
    quint16 deadPort = 0;
    {
        // The listener closes when the block ends, leaving a port that refuses connections.
        QTcpServer gone;
        gone.listen(QHostAddress::LocalHost, 0);
        deadPort = gone.serverPort();
    }
    ByteCountingRelay relay;
    // start() takes only the target port, so it succeeds even though nothing listens there.
    QVERIFY(relay.start(deadPort));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, relay.port());
    QVERIFY(client.waitForConnected(5000));
    client.write("hello");
    QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    // No byte came from the target, so nothing is counted downstream.
    QCOMPARE(relay.downloaded(), 0);
}

QTEST_GUILESS_MAIN(TestByteCountingRelay)
#include "tst_byte_counting_relay.moc"
