// The speed-test engine against the stand-in service (a separate process, as a
// real server would be): download and upload throughput on loopback next to
// curl on the same requests, and the memory a 10 s download phase takes.
//   bench_speedtest [--skip-curl]
#include "app/Clock.h"
#include "speedtest/SpeedTestEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>

using namespace tovira;

namespace {

QString startService(QProcess& service)
{
    service.start(QStringLiteral(TOVIRA_FAKES_DIR "/fake-speedtest"), {});
    if (!service.waitForStarted(5000) || !service.waitForReadyRead(5000))
        return {};
    return QString::fromUtf8(service.readLine()).trimmed();
}

qint64 rssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Mbit/s of curl moving `bytes` in total with the given arguments; best of `tries`.
double curlMbps(const QStringList& arguments, qint64 bytes, int tries)
{
    double best = 0;
    for (int i = 0; i < tries; ++i) {
        QProcess curl;
        QElapsedTimer timer;
        timer.start();
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return 0;
        }
        best = std::max(best, double(bytes) * 8 / (double(timer.nsecsElapsed()) / 1e9) / 1e6);
    }
    return best;
}

// One engine phase of the given length, the other as short as it goes.
SpeedTestSnapshot runEngine(double downloadSeconds, double uploadSeconds)
{
    SpeedTestEngine engine(downloadSeconds, uploadSeconds);
    QCoro::waitFor(engine.runSpeedTest());
    return engine.snapshot();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool skipCurl = app.arguments().contains(QStringLiteral("--skip-curl"));
    QProcess service;
    const QString base = startService(service);
    if (base.isEmpty()) {
        std::fprintf(stderr, "cannot start fake-speedtest\n");
        return 1;
    }
    qputenv("TOVIRA_TEST_SPEEDTEST_BASE", base.toUtf8());
    std::printf("service %s\n", qPrintable(base));

    // Throughput: a 6 s download phase (measured after its 1.5 s mark).
    const SpeedTestSnapshot down = runEngine(6, 0.3);
    const SpeedTestSnapshot up = runEngine(0.3, 6);
    const double engineDown = down.downloadMbps().value_or(0);
    const double engineUp = up.uploadMbps().value_or(0);
    std::printf("engine download %.0f Mbit/s (4 connections)\n", engineDown);
    std::printf("engine upload   %.0f Mbit/s (3 connections)\n", engineUp);

    if (!skipCurl) {
        QStringList downArgs{QStringLiteral("-s"), QStringLiteral("--parallel"),
                             QStringLiteral("--parallel-max"), QStringLiteral("4")};
        for (int w = 0; w < 4; ++w) {
            downArgs << QStringLiteral("-o") << QStringLiteral("/dev/null")
                     << base + QStringLiteral("/__down?bytes=25000000&w=%1").arg(w);
        }
        const double curlDown = curlMbps(downArgs, 4 * qint64(25'000'000), 5);

        QTemporaryFile body;
        body.open();
        body.write(QByteArray(4'194'304, '\x42'));
        body.flush();
        QStringList upArgs{QStringLiteral("-s"), QStringLiteral("--parallel"),
                           QStringLiteral("--parallel-max"), QStringLiteral("3"),
                           QStringLiteral("-H"),
                           QStringLiteral("content-type: application/octet-stream"),
                           // Without it curl waits a second for "100 Continue".
                           QStringLiteral("-H"), QStringLiteral("Expect:")};
        for (int w = 0; w < 3; ++w) {
            upArgs << QStringLiteral("-o") << QStringLiteral("/dev/null")
                   << QStringLiteral("--data-binary") << QLatin1Char('@') + body.fileName()
                   << base + QStringLiteral("/__up?w=%1").arg(w);
        }
        const double curlUp = curlMbps(upArgs, 3 * qint64(4'194'304), 5);
        std::printf("curl download   %.0f Mbit/s (4 x 25 MB, --parallel-max 4)\n", curlDown);
        std::printf("curl upload     %.0f Mbit/s (3 x 4 MiB POST)\n", curlUp);
        std::printf("ratio download  %.2f (target >= 0.8)\n",
                    curlDown > 0 ? engineDown / curlDown : 0);
        std::printf("ratio upload    %.2f\n", curlUp > 0 ? engineUp / curlUp : 0);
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
    service.kill();
    service.waitForFinished();
    return 0;
}
