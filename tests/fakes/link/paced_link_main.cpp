// A network link on loopback for the benchmarks: forwards every connection it
// accepts to a target, carrying the bytes of each direction at the link's rate
// (shared by all connections, as one access line is) and delivering them half
// a round trip later.
//   paced-link --target 127.0.0.1:PORT --rate-mbit 400 --rtt-ms 40
//              [--queue-ms 20] [--port 0]
// Its first output line is the address it listens on.
//
// The link's queue holds at most --queue-ms of bytes at its rate; beyond that
// it stops reading the sender, whose socket then fills and holds the sender
// back, the way a full router queue does.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <list>
#include <memory>

namespace {

constexpr qint64 kChunkBytes = 16 * 1024;
// What the link's ends buffer below it: small, so that the queue above is the
// one that fills.
constexpr qint64 kSocketBufferBytes = 64 * 1024;

// One direction of the link, shared by every connection: when its line is free.
struct Line {
    qint64 freeAtNs = 0;
};

// One direction of one connection.
struct Pipe {
    QTcpSocket* from = nullptr;
    QTcpSocket* to = nullptr;
    Line* line = nullptr;
    std::deque<std::pair<qint64, QByteArray>> inFlight;  // delivery time, bytes
    bool fromClosed = false;
    bool toClosed = false;
};

class PacedLink : public QObject {
public:
    PacedLink(QString targetHost, quint16 targetPort, double bitsPerSecond, qint64 oneWayNs,
              qint64 queueNs)
        : m_targetHost(std::move(targetHost))
        , m_targetPort(targetPort)
        , m_nsPerByte(8e9 / bitsPerSecond)
        , m_oneWayNs(oneWayNs)
        , m_queueNs(queueNs)
    {
        m_clock.start();
        connect(&m_server, &QTcpServer::newConnection, this, &PacedLink::accept);
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, &PacedLink::pumpAll);
        m_tick.start();
    }

    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }

private:
    static void bound(QTcpSocket* socket)
    {
        socket->setReadBufferSize(kSocketBufferBytes);
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                int(kSocketBufferBytes));
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    void accept()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto* server = new QTcpSocket(this);
            bound(client);
            bound(server);
            auto up = std::make_shared<Pipe>(Pipe{client, server, &m_up});
            auto down = std::make_shared<Pipe>(Pipe{server, client, &m_down});
            m_pipes.push_back(up);
            m_pipes.push_back(down);
            for (QTcpSocket* socket : {client, server}) {
                connect(socket, &QTcpSocket::readyRead, this, &PacedLink::pumpAll);
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    for (const auto& pipe : m_pipes) {
                        if (pipe->from == socket)
                            pipe->fromClosed = true;
                        if (pipe->to == socket)
                            pipe->toClosed = true;
                    }
                    pumpAll();
                });
            }
            server->connectToHost(m_targetHost, m_targetPort);
        }
    }

    // A write or a close may report a socket's end at once, inside a pass:
    // that pass goes round again instead of starting one within itself.
    void pumpAll()
    {
        if (m_pumping) {
            m_again = true;
            return;
        }
        m_pumping = true;
        do {
            m_again = false;
            const qint64 now = m_clock.nsecsElapsed();
            for (const auto& pipe : m_pipes) pump(*pipe, now);
        } while (m_again);
        m_pipes.remove_if([](const std::shared_ptr<Pipe>& pipe) {
            return pipe->toClosed && pipe->fromClosed && pipe->inFlight.empty();
        });
        m_pumping = false;
    }

    void pump(Pipe& pipe, qint64 now)
    {
        while (!pipe.inFlight.empty() && pipe.inFlight.front().first <= now) {
            if (!pipe.toClosed && pipe.to->state() == QAbstractSocket::ConnectedState)
                pipe.to->write(pipe.inFlight.front().second);
            pipe.inFlight.pop_front();
        }
        // Take from the sender while the line's queue has room.
        while (!pipe.fromClosed && pipe.to->state() == QAbstractSocket::ConnectedState &&
               pipe.from->bytesAvailable() > 0 && pipe.line->freeAtNs - now < m_queueNs) {
            const QByteArray chunk = pipe.from->read(kChunkBytes);
            if (chunk.isEmpty())
                break;
            const qint64 departs =
                std::max(now, pipe.line->freeAtNs) + qint64(double(chunk.size()) * m_nsPerByte);
            pipe.line->freeAtNs = departs;
            pipe.inFlight.emplace_back(departs + m_oneWayNs, chunk);
        }
        // A sender that has closed ends the other side once its bytes are there.
        if (pipe.fromClosed && pipe.inFlight.empty() && pipe.from->bytesAvailable() == 0 &&
            !pipe.toClosed) {
            pipe.to->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    QString m_targetHost;
    quint16 m_targetPort;
    double m_nsPerByte;
    qint64 m_oneWayNs;
    qint64 m_queueNs;
    QElapsedTimer m_clock;
    QTimer m_tick;
    Line m_up;
    Line m_down;
    std::list<std::shared_ptr<Pipe>> m_pipes;
    bool m_pumping = false;
    bool m_again = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A paced loopback link for benchmarks."));
    parser.addHelpOption();
    const QCommandLineOption target(QStringLiteral("target"), QStringLiteral("host:port"),
                                    QStringLiteral("address"));
    const QCommandLineOption rate(QStringLiteral("rate-mbit"),
                                  QStringLiteral("Rate of each direction in Mbit/s."),
                                  QStringLiteral("mbit"), QStringLiteral("100"));
    const QCommandLineOption rtt(QStringLiteral("rtt-ms"), QStringLiteral("Round trip in ms."),
                                 QStringLiteral("ms"), QStringLiteral("40"));
    const QCommandLineOption queue(QStringLiteral("queue-ms"),
                                   QStringLiteral("Queue of the line in ms of its rate."),
                                   QStringLiteral("ms"), QStringLiteral("20"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    parser.addOptions({target, rate, rtt, queue, port});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString address = parser.value(target);
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    const double mbit = parser.value(rate).toDouble();
    if (colon <= 0 || mbit <= 0) {
        err << "usage: paced-link --target host:port --rate-mbit N --rtt-ms N\n";
        return 2;
    }
    PacedLink link(address.left(colon), quint16(address.mid(colon + 1).toUInt()), mbit * 1e6,
                   qint64(parser.value(rtt).toDouble() * 1e6 / 2),
                   qint64(parser.value(queue).toDouble() * 1e6));
    if (!link.listen(quint16(parser.value(port).toUInt()))) {
        err << "cannot listen\n";
        return 1;
    }
    out << QStringLiteral("http://127.0.0.1:%1").arg(link.port()) << Qt::endl;
    return QCoreApplication::exec();
}
