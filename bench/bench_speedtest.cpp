// The speed-test engine against the stand-in service (a separate process, as a
// real server would be): download and upload throughput on loopback next to
// curl on the same requests, both timed the engine's way, and the memory a
// 10 s download phase takes; then both directions through a paced link
// (paced-link: 100 and 400 Mbit/s, 40 ms round trip) beside the link's rate
// and what the service itself received.
//   bench_speedtest [--skip-curl] [--runs N] [--link-only]
//
// The engine's result leaves out the first 1.5 s of a phase (connections
// opening, slow start). curl is timed the same way: it runs a long series of
// the same requests on as many connections, and its rate is what the service
// moved between 1.5 s after curl was started and the end of the phase.
#include "app/FirstFrameProbe.h"
#include "speedtest/SpeedTestEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tovira;

namespace {

// A stand-in process starts in milliseconds on a quiet machine; this only ends a hang.
constexpr int kStartMs = 60'000;

constexpr double kPhaseSeconds = 6;
constexpr double kMarkSeconds = 1.5;
// The page's upload phase, through the paced link.
constexpr double kLinkPhaseSeconds = 8;
constexpr double kLinkDownloadSeconds = 4;
constexpr int kLinkRttMs = 40;

QString startService(QProcess& service)
{
    service.start(QStringLiteral(TOVIRA_FAKES_DIR "/fake-speedtest"), {});
    if (!service.waitForStarted(kStartMs) || !service.waitForReadyRead(kStartMs))
        return {};
    return QString::fromUtf8(service.readLine()).trimmed();
}

qint64 rssKiB()
{
    return statusKilobytes("VmRSS:");
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString listOf(const std::vector<double>& values)
{
    QStringList parts;
    for (double v : values) parts << QString::number(v, 'f', 0);
    return parts.join(QStringLiteral(", "));
}

// The body bytes the service has sent ("sent") or received ("received").
qint64 serviceBytes(const QUrl& base, const char* key)
{
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    if (!socket.waitForConnected(kStartMs))
        return -1;
    socket.write("GET /__stats HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(kStartMs)) answer += socket.readAll();
    answer += socket.readAll();
    const qsizetype body = answer.indexOf("\r\n\r\n");
    if (body < 0)
        return -1;
    return QJsonDocument::fromJson(answer.mid(body + 4))
        .object()
        .value(QLatin1String(key))
        .toInteger();
}

void sleepUntil(const QElapsedTimer& clock, double seconds)
{
    const qint64 left = qint64(seconds * 1000) - clock.elapsed();
    if (left > 0)
        QThread::msleep(ulong(left));
}

// curl's rate in Mbit/s over one phase, timed as the engine times its own.
double curlMbps(const QUrl& base, const QStringList& arguments, const char* key)
{
    QProcess curl;
    curl.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForStarted(kStartMs))
        return 0;
    sleepUntil(clock, kMarkSeconds);
    const qint64 markBytes = serviceBytes(base, key);
    const double markT = double(clock.nsecsElapsed()) / 1e9;
    sleepUntil(clock, kPhaseSeconds);
    const qint64 endBytes = serviceBytes(base, key);
    const double endT = double(clock.nsecsElapsed()) / 1e9;
    const bool ran = curl.state() == QProcess::Running;
    curl.kill();
    curl.waitForFinished();
    if (!ran || markBytes < 0 || endBytes < 0) {
        std::fprintf(stderr, "curl ended early: %s\n", curl.readAllStandardError().constData());
        return 0;
    }
    return double(endBytes - markBytes) * 8 / (endT - markT) / 1e6;
}

// One engine phase of the given length, the other as short as it goes.
SpeedTestSnapshot runEngine(double downloadSeconds, double uploadSeconds)
{
    SpeedTestEngine engine(downloadSeconds, uploadSeconds);
    QCoro::waitFor(engine.runSpeedTest());
    return engine.snapshot();
}

QString startLink(QProcess& link, const QString& target, int mbit)
{
    link.start(QStringLiteral(TOVIRA_FAKES_DIR "/paced-link"),
               {QStringLiteral("--target"), QUrl(target).authority(), QStringLiteral("--rate-mbit"),
                QString::number(mbit), QStringLiteral("--rtt-ms"), QString::number(kLinkRttMs)});
    if (!link.waitForStarted(5000) || !link.waitForReadyRead(5000))
        return {};
    return QString::fromUtf8(link.readLine()).trimmed();
}

// The engine's upload through a link of `mbit`, and what the service received
// from the engine's mark (1.5 s into the phase) to the phase's end.
struct LinkRun {
    double download = 0;
    double upload = 0;
    double carried = 0;
};

LinkRun runThroughLink(const QUrl& service, const QString& linkBase)
{
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", linkBase.toUtf8());
    SpeedTestEngine engine(kLinkDownloadSeconds, kLinkPhaseSeconds);
    QElapsedTimer clock;
    qint64 markBytes = -1;
    double markT = 0;
    QObject::connect(&engine, &SpeedTestEngine::snapshotChanged, &engine,
                     [&](const SpeedTestSnapshot& s) {
                         if (s.phase() != SpeedPhase::upload)
                             return;
                         if (!clock.isValid())
                             clock.start();
                         if (markBytes < 0 && s.progress() * kLinkPhaseSeconds >= kMarkSeconds) {
                             markBytes = serviceBytes(service, "received");
                             markT = double(clock.nsecsElapsed()) / 1e9;
                         }
                     });
    QCoro::waitFor(engine.runSpeedTest());
    const qint64 endBytes = serviceBytes(service, "received");
    const double endT = double(clock.nsecsElapsed()) / 1e9;
    LinkRun run;
    run.download = engine.snapshot().downloadMbps().value_or(0);
    run.upload = engine.snapshot().uploadMbps().value_or(0);
    if (markBytes >= 0 && endT > markT)
        run.carried = double(endBytes - markBytes) * 8 / (endT - markT) / 1e6;
    return run;
}

void benchLinks(const QString& base, int runs)
{
    const QUrl service(base);
    for (const int mbit : {100, 400}) {
        QProcess link;
        const QString linkBase = startLink(link, base, mbit);
        if (linkBase.isEmpty()) {
            std::fprintf(stderr, "cannot start paced-link\n");
            return;
        }
        std::vector<double> down;
        std::vector<double> up;
        std::vector<double> carried;
        for (int i = 0; i < runs; ++i) {
            const LinkRun run = runThroughLink(service, linkBase);
            down.push_back(run.download);
            up.push_back(run.upload);
            carried.push_back(run.carried);
        }
        std::printf(
            "link %3d Mbit/s, %d ms round trip: download %.1f (%s), upload %.1f (%s), "
            "service received %.1f (%s) Mbit/s; target: upload >= %.0f\n",
            mbit, kLinkRttMs, median(down), qPrintable(listOf(down)), median(up),
            qPrintable(listOf(up)), median(carried), qPrintable(listOf(carried)), 0.95 * mbit);
        link.kill();
        link.waitForFinished();
    }
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", base.toUtf8());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool skipCurl = app.arguments().contains(QStringLiteral("--skip-curl"));
    const qsizetype runsAt = app.arguments().indexOf(QStringLiteral("--runs"));
    const int runs = runsAt > 0 ? std::max(1, app.arguments().value(runsAt + 1).toInt()) : 3;
    QProcess service;
    const QString base = startService(service);
    if (base.isEmpty()) {
        std::fprintf(stderr, "cannot start fake-speedtest\n");
        return 1;
    }
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", base.toUtf8());
    std::printf("service %s, %d runs each, %.0f s phases measured after %.1f s\n", qPrintable(base),
                runs, kPhaseSeconds, kMarkSeconds);
    if (app.arguments().contains(QStringLiteral("--link-only"))) {
        benchLinks(base, runs);
        service.kill();
        service.waitForFinished();
        return 0;
    }

    std::vector<double> engineDown;
    std::vector<double> engineUp;
    for (int i = 0; i < runs; ++i) {
        engineDown.push_back(runEngine(kPhaseSeconds, 0.3).downloadMbps().value_or(0));
        engineUp.push_back(runEngine(0.3, kPhaseSeconds).uploadMbps().value_or(0));
    }
    std::printf("engine download %.0f Mbit/s median (%s; 4 connections)\n", median(engineDown),
                qPrintable(listOf(engineDown)));
    std::printf("engine upload   %.0f Mbit/s median (%s; 3 connections)\n", median(engineUp),
                qPrintable(listOf(engineUp)));

    if (!skipCurl) {
        const QUrl url(base);
        const QStringList downArgs{
            QStringLiteral("-s"), QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
            QStringLiteral("4"), base + QStringLiteral("/__down?bytes=25000000&w=[0-3]&r=[0-499]")};
        QTemporaryFile body;
        body.open();
        body.write(QByteArray(4'194'304, '\x42'));
        body.flush();
        const QStringList upArgs{
            QStringLiteral("-s"), QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
            QStringLiteral("3"), QStringLiteral("-H"),
            QStringLiteral("content-type: application/octet-stream"),
            // Without it curl waits a second for "100 Continue".
            QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("--data-binary"),
            QLatin1Char('@') + body.fileName(), base + QStringLiteral("/__up?w=[0-2]&r=[0-2999]")};
        std::vector<double> curlDown;
        std::vector<double> curlUp;
        for (int i = 0; i < runs; ++i) {
            curlDown.push_back(curlMbps(url, downArgs, "sent"));
            curlUp.push_back(curlMbps(url, upArgs, "received"));
        }
        const double down = median(curlDown);
        const double up = median(curlUp);
        std::printf("curl download   %.0f Mbit/s median (%s; 25 MB GETs, --parallel-max 4)\n", down,
                    qPrintable(listOf(curlDown)));
        std::printf("curl upload     %.0f Mbit/s median (%s; 4 MiB POSTs, --parallel-max 3)\n", up,
                    qPrintable(listOf(curlUp)));
        std::printf("ratio download  %.2f (target >= 0.8)\n",
                    down > 0 ? median(engineDown) / down : 0);
        std::printf("ratio upload    %.2f (target >= 0.8)\n", up > 0 ? median(engineUp) / up : 0);
    }

    // Memory: the growth of the resident set over a 10 s download phase.
    SpeedTestEngine engine(10, 0.3);
    const qint64 before = rssKiB();
    qint64 peak = before;
    QObject::connect(&engine, &SpeedTestEngine::snapshotChanged, &engine,
                     [&] { peak = std::max(peak, rssKiB()); });
    QCoro::waitFor(engine.runSpeedTest());
    std::printf("memory during a 10 s download: %+.1f MB (target <= 32 MB)\n",
                double(peak - before) / 1024);
    benchLinks(base, runs);
    service.kill();
    service.waitForFinished();
    return 0;
}
