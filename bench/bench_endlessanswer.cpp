// The program's resident memory while a server streams an answer without end,
// for each kind of answer it asks for, and after the request has ended. The
// server is the stand-in panel in a process of its own, so that only the
// client's memory is counted.
//   bench_endlessanswer
#include "app/FirstFrameProbe.h"
#include "app/IpLocation.h"
#include "panel/HttpRequest.h"
#include "panel/PanelClient.h"
#include "panel/SubscriptionService.h"
#include "panel/UpdateCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <functional>

using namespace tovira;

namespace {

// A stand-in process starts in milliseconds on a quiet machine; this only ends a hang.
constexpr int kStartMs = 60'000;

constexpr int kSettleMs = 1000;

qint64 rssKiB()
{
    return statusKilobytes("VmRSS:");
}

// Starts the peak anew from the resident set now.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

double mib(qint64 kib)
{
    return double(kib) / 1024;
}

// Every path the bench asks for streams without end.
bool writeScript(QTemporaryFile& file, const QStringList& paths)
{
    QJsonObject answers;
    for (const QString& path : paths)
        answers.insert(path, QJsonObject{{QStringLiteral("endless"), 0}});
    if (!file.open())
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("answers"), answers}}).toJson());
    file.close();
    return true;
}

QString startPanel(QProcess& panel, const QString& script)
{
    panel.start(QStringLiteral(TOVIRA_FAKES_DIR "/fake-panel"),
                {QStringLiteral("--script"), script, QStringLiteral("--no-signature-check")});
    if (!panel.waitForStarted(kStartMs) || !panel.waitForReadyRead(kStartMs))
        return {};
    const QString line = QString::fromUtf8(panel.readLine()).trimmed();
    return line.section(QLatin1Char(' '), -1);
}

template <typename T>
QCoro::Task<> ignoreOutcome(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// Runs one request against the endless answer, sampling the resident set.
void measure(const char* kind, qint64 limit, const std::function<QCoro::Task<>()>& request)
{
    const qint64 before = rssKiB();
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(request());
    const qint64 took = clock.elapsed();
    const qint64 peak = statusKilobytes("VmHWM:");
    QTimer settle;
    settle.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&settle, &QTimer::timeout, &loop, &QEventLoop::quit);
    settle.start(kSettleMs);
    loop.exec();
    const qint64 after = rssKiB();
    std::printf(
        "%-13s limit %5.1f MiB | before %6.1f MiB | peak while streaming %6.1f MiB "
        "(%+.1f) | %5lld ms | after the end %6.1f MiB (%+.1f)\n",
        kind, double(limit) / double(kMebibyte), mib(before), mib(peak), mib(peak - before),
        static_cast<long long>(took), mib(after), mib(after - before));
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString callPath = QStringLiteral("/api/v1/user/getSubscribe");
    const QString subscriptionPath = QStringLiteral("/sub/endless");
    const QString manifestPath = QStringLiteral("/app/desktop/version.json");
    const QString tracePath = QStringLiteral("/cdn-cgi/trace");
    QTemporaryFile script;
    if (!writeScript(script, {callPath, subscriptionPath, manifestPath, tracePath})) {
        std::fprintf(stderr, "cannot write the script\n");
        return 1;
    }
    QProcess panel;
    const QString base = startPanel(panel, script.fileName());
    if (base.isEmpty()) {
        std::fprintf(stderr, "the stand-in panel did not start\n");
        return 1;
    }
    qputenv("TOVIRA_TEST_PANEL_ADDRESS", base.toUtf8());
    qputenv("TOVIRA_TEST_TRACE_ENDPOINT_1", (base + tracePath).toUtf8());
    qputenv("TOVIRA_TEST_TRACE_ENDPOINT_2", (base + tracePath).toUtf8());

    // One ordinary call first, so that what the first request sets up once is
    // not counted against the first kind measured.
    QCoro::waitFor(ignoreOutcome(panelClient().panelGet(QStringLiteral("/guest/comm/config"))));
    const qint64 start = rssKiB();
    std::printf("resident memory of the client while the server streams without end\n");
    // Twice over: a second round that ends where the first did holds nothing back.
    for (int round = 1; round <= 2; ++round) {
        std::printf("round %d\n", round);
        measure("panel call", kPanelAnswerLimit,
                [&] { return ignoreOutcome(panelClient().panelGet(callPath.mid(7))); });
        measure("subscription", kSubscriptionAnswerLimit,
                [&] { return ignoreOutcome(fetchSubscriptionNodes(base + subscriptionPath)); });
        measure("manifest", kSmallAnswerLimit,
                [&] { return ignoreOutcome(fetchUpdateManifest(base)); });
        measure("IP trace", kSmallAnswerLimit,
                [&] { return ignoreOutcome(detectHomeRegion(false)); });
    }
    std::printf("after both rounds: %.1f MiB (%+.1f since the first request ended)\n",
                mib(rssKiB()), mib(rssKiB() - start));

    panel.kill();
    panel.waitForFinished();
    return 0;
}
