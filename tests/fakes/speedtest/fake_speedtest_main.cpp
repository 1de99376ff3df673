// Runs the stand-in speed-test service on its own, for the gallery and the
// benchmarks:
//   fake-speedtest [--port 0] [--rate-cap BYTES_PER_S] [--total-cap BYTES_PER_S]
//                  [--status 503] [--meta-delay MS]
// and the test build started with TOVIRA_TEST_SPEEDTEST_BASE=<printed address>.
// Its first output line is the address it listens on.
#include "FakeSpeedTestService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using tovira::test::FakeSpeedTestService;

// Exits with 2 for a bad port and 1 when listening fails, each with a message on stderr, so that
// stdout carries nothing but the address.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the public speed-test service."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption capOption(QStringLiteral("rate-cap"),
                                       QStringLiteral("Bytes per second per connection."),
                                       QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption totalCapOption(
        QStringLiteral("total-cap"), QStringLiteral("Bytes per second for all transfers together."),
        QStringLiteral("bytes"), QStringLiteral("0"));
    const QCommandLineOption statusOption(QStringLiteral("status"),
                                          QStringLiteral("Answer every request with this status."),
                                          QStringLiteral("status"), QStringLiteral("0"));
    const QCommandLineOption metaDelayOption(QStringLiteral("meta-delay"),
                                             QStringLiteral("Milliseconds before /meta answers."),
                                             QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({portOption, capOption, totalCapOption, statusOption, metaDelayOption});
    // Handles --help and unknown options by ending the process itself, so the lines below only run
    // for a command line that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // Text and negative numbers fail the conversion. The range check is needed because 65536
    // converts fine but would wrap to 0 in the quint16 cast below, which asks for any free port.
    if (!portOk || port > 65535) {
        err << "invalid port\n";
        return 2;
    }
    FakeSpeedTestService service;
    // Unlike the port, these values are not checked: text that is no number converts to 0, which
    // leaves the cap, status or delay off. They are set before listening so that the first request
    // already meets them.
    service.config().rateCap = parser.value(capOption).toLongLong();
    service.config().totalRateCap = parser.value(totalCapOption).toLongLong();
    service.config().statusOverride = parser.value(statusOption).toInt();
    service.config().metaDelayMs = parser.value(metaDelayOption).toInt();
    if (!service.listen(quint16(port))) {
        err << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // Qt::endl also flushes, so a script reading through a pipe gets the address before the event
    // loop blocks. With port 0 this line is how it learns the chosen port.
    out << service.baseAddress() << Qt::endl;
    return QCoreApplication::exec();
}
