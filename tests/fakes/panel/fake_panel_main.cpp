// Runs the fake panel on its own so that the program can be pointed at it:
//   fake-panel --port 8080 [--standard | --plain] [--script answers.json]
//              [--no-signature-check]
// and a build configured with -DTOVIRA_PANEL_ADDRESS=http://127.0.0.1:8080.
// It prints one line per request it gets.
#include "FakePanel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using tovira::test::FakePanel;
using tovira::test::FakeRequest;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the service's web panel."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
                                          QStringLiteral("JSON file with scripted answers."),
                                          QStringLiteral("file"));
    const QCommandLineOption noCheckOption(QStringLiteral("no-signature-check"),
                                           QStringLiteral("Accept unsigned requests."));
    const QCommandLineOption standardOption(
        QStringLiteral("standard"),
        QStringLiteral("Answer as the open-source panel does by itself, with the service's "
                       "own endpoints."));
    const QCommandLineOption plainOption(
        QStringLiteral("plain"),
        QStringLiteral("Answer as the open-source panel does by itself, without the service's "
                       "own endpoints."));
    parser.addOptions({portOption, scriptOption, noCheckOption, standardOption, plainOption});
    // Ends the process by itself for --help and for an unknown option, so the code below sees only
    // options it knows.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool portOk = false;
    // Parsed as a wider type than a port so that the range can be checked before the cast: 65536
    // is refused here, where quint16 would turn it into 0, which asks for any free port. Text and
    // negative numbers fail the parse. Bad arguments exit with 2, a failed listen with 1.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        err << "invalid port\n";
        return 2;
    }
    FakePanel panel;
    // Listening this early loses nothing: a client that connects now waits until exec() runs the
    // event loop, and by then the setup below is complete.
    if (!panel.listen(quint16(port))) {
        err << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // When both options are given, --plain wins and the service's own endpoints are left out.
    if (parser.isSet(standardOption) || parser.isSet(plainOption))
        panel.useStandardPanel(!parser.isSet(plainOption));
    // Loaded after the panel's mode is chosen, so the script is applied on top of the standard
    // answers.
    if (parser.isSet(scriptOption)) {
        QString error;
        if (!panel.loadScript(parser.value(scriptOption), &error)) {
            err << "cannot use the script: " << error << "\n";
            return 2;
        }
    }
    if (parser.isSet(noCheckOption))
        panel.setCheckSignatures(false);
    // Capturing the streams by reference works because exec() returns before main's locals go.
    // Qt::endl flushes, so each request shows at once even when the output is a pipe.
    QObject::connect(&panel, &FakePanel::requestReceived, [&](const FakeRequest& request) {
        out << request.method << ' ' << request.path
            << (request.signatureValid ? "" : " (unsigned)") << Qt::endl;
    });
    out << "fake-panel listening on " << panel.baseAddress() << Qt::endl;
    return QCoreApplication::exec();
}
