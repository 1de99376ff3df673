/*
 * Runs a speed test as a chain of coroutines: server metadata, latency, download and upload, or a
 * scripted run in demo mode. The coroutines share one run object, which records the engine's
 * generation and lets a result through only while that generation is current. Results go back to
 * the engine as changes to its snapshot, and each stored snapshot is announced by a signal. The
 * clients and transfers a run opens are listed in the engine, so an abort can close them and wake
 * whoever waits on them. That works only because an abort ends the run first and closes
 * afterwards.
 */
#include "speedtest/SpeedTestEngine.h"

#include "app/HeapArenas.h"
#include "app/base/AsyncWaits.h"
#include "app/base/BuildConfig.h"
#include "app/base/Clock.h"
#include "app/base/DemoMode.h"
#include "app/base/Localisation.h"
#include "speedtest/SpeedMeasures.h"
#include "speedtest/SpeedTestClient.h"
#include "speedtest/SpeedTransfer.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QNetworkReply>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>

using namespace std::chrono_literals;

namespace tovira {

// What one run's routines share. Every routine checks `live()` after each
// suspension: once the run is aborted, superseded or its engine is gone, it
// stores nothing and starts no request.
class SpeedTestRun {
public:
    // The generation is copied here, so a run must be made after abortSpeedTest() has moved it on;
    // one made earlier would be dead at once.
    explicit SpeedTestRun(SpeedTestEngine* engine)
        : m_engine(engine), m_generation(engine->m_generation)
    {
    }

    bool live() const
    {
        return m_engine && !m_engine->m_disposed && !m_engine->m_cancelled &&
               m_engine->m_generation == m_generation;
    }
    // Reads through the engine without a check, so call it only after live() has answered true
    // with no suspension since. The reference is to the engine's own snapshot, whose content
    // changes with the next store.
    const SpeedTestSnapshot& snapshot() const { return m_engine->m_snapshot; }
    // Applies the change to the engine's current snapshot. Once the run is over this does nothing,
    // so routines may call it without a check of their own.
    void store(const SpeedTestChange& change)
    {
        if (live())
            m_engine->storeSnapshot(copySpeedTestSnapshot(m_engine->m_snapshot, change));
    }
    SpeedTestClient* newClient() { return live() ? m_engine->newSpeedTestClient() : nullptr; }
    SpeedTransfer* newTransfer(SpeedTransfer::Direction direction, QString base, QByteArray body)
    {
        return live() ? m_engine->newSpeedTransfer(direction, std::move(base), std::move(body))
                      : nullptr;
    }
    // Like snapshot(), these two need a living engine. The phases call them straight after
    // newTransfer() gave a transfer, with no suspension in between.
    double downloadSeconds() const { return m_engine->m_downloadSeconds; }
    double uploadSeconds() const { return m_engine->m_uploadSeconds; }
    // Closes the run's clients unless a newer run owns them by now.
    void finish()
    {
        if (m_engine && m_engine->m_generation == m_generation)
            m_engine->closeClients();
        // What the transfers took stays resident otherwise.
        releaseFreedHeapSoon();
    }

private:
    // Coroutines keep the run alive through a shared pointer and can outlast the engine; this
    // pointer turns null then, and live() tests it first.
    QPointer<SpeedTestEngine> m_engine;
    quint64 m_generation;
};

namespace {

using Run = std::shared_ptr<SpeedTestRun>;

// The metadata's connection may take the client's 8 s, its head 6 s after the
// request; its body gets as long as its head.
constexpr SpeedStageLimits kMetaStageLimits{kSpeedTestConnectionTimeout, 6s, 6s};
// The stages follow one another, so a single round can last up to 30 s before Clock's scaling.
constexpr SpeedStageLimits kLatencyStageLimits{10s, 10s, 10s};
// Ten rounds give at most nine samples, as the first is not recorded.
constexpr int kLatencyRounds = 10;
// simulateThroughput() counts on four ticks a second; change its factor of 4 together with this.
constexpr auto kSampleTick = 250ms;
constexpr qint64 kUploadBytes = 4'194'304;
// Must divide kUploadBytes evenly, here 64 times: makeUploadBody() uses an integer division, and a
// remainder would shorten the body.
constexpr qint64 kUploadBlockBytes = 65'536;

// Strips every trailing slash, since the paths added to the base begin with one.
QString serviceBase()
{
    QString base = build::speedTestBase();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

QUrl serviceUrl(const QString& pathAndQuery)
{
    return QUrl(serviceBase() + pathAndQuery);
}

// A header may arrive on several lines; their values are joined with commas into one list. The
// result is empty when the header is absent.
QByteArray joinedHeader(const QNetworkReply& reply, const QByteArray& name)
{
    QByteArrayList values;
    for (const auto& [header, value] : reply.rawHeaderPairs()) {
        if (header.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values.join(',');
}

QByteArray firstHeader(const QNetworkReply& reply, const QByteArray& name)
{
    for (const auto& [header, value] : reply.rawHeaderPairs()) {
        if (header.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Ends a reply that may be running, finished or already gone, and clears the caller's pointer, so
// anything needed from the reply must be read before.
void release(QPointer<QNetworkReply>& reply)
{
    if (reply) {
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
    reply.clear();
}

// Fills in the server label and client address if it can. A failure here is not an error of the
// test: the snapshot stays as it was and the run goes on to latency.
QCoro::Task<> fetchSpeedServerMeta(Run run)
{
    SpeedTestClient* client = run->newClient();
    if (!client)
        co_return;
    // The client owns the reply and may be closed during the wait, hence a pointer that turns null
    // and is tested again afterwards.
    QPointer<QNetworkReply> reply =
        client->getSmall(serviceUrl(QStringLiteral("/meta")), kMetaStageLimits);
    if (!reply)
        co_return;
    // The stage limits end every request that hangs or trickles, and a reply
    // closed with its client ends the wait too.
    co_await waitForFinished(*reply);
    if (!run->live() || !reply)
        co_return;
    const bool ok = reply->error() == QNetworkReply::NoError && isSuccessStatus(*reply);
    const QByteArray body = ok ? reply->readAll() : QByteArray();
    release(reply);
    const std::optional<SpeedServerMeta> meta = ok ? parseSpeedServerMeta(body) : std::nullopt;
    if (!meta)
        co_return;
    SpeedTestChange change;
    change.serverLabel = meta->serverLabel;
    change.clientAddress = meta->clientAddress;
    run->store(change);
}

// Sends the rounds one after another through a single client, so that later rounds can reuse the
// connection. A failed round adds no sample but does not stop the loop.
QCoro::Task<> measureLatency(Run run)
{
    run->store({.phase = SpeedPhase::ping, .progress = 0.0});
    SpeedTestClient* client = run->newClient();
    QList<double> samples;
    QString lastError;
    for (int round = 0; round < kLatencyRounds && client && run->live(); ++round) {
        const qint64 start = Clock::monotonicNs();
        // The round number gives each request a URL of its own, so a cache keyed by URL cannot
        // answer one round with another's reply.
        QPointer<QNetworkReply> reply = client->getSmall(
            serviceUrl(QStringLiteral("/__down?bytes=0&r=%1").arg(round)), kLatencyStageLimits);
        if (!reply)
            break;
        // The stage limits end every round that hangs or trickles, and a reply
        // closed with its client ends the wait too.
        co_await waitForFinished(*reply);
        // Leaving without release() is fine here: closing the client has already scheduled its
        // replies for deletion.
        if (!run->live())
            co_return;
        double ms = double(Clock::monotonicNs() - start) / 1e6;
        if (!reply || reply->error() != QNetworkReply::NoError || !isSuccessStatus(*reply)) {
            lastError = !reply ? QStringLiteral("closed") : requestErrorText(*reply);
        } else {
            reply->readAll();
            ms = correctedRoundMs(ms, joinedHeader(*reply, "server-timing"));
            // The code from the response header is only a fallback for when the metadata gave no
            // label.
            const std::optional<QString>& label = run->snapshot().serverLabel();
            if (!label || label->isEmpty()) {
                const QString code = rayLocationCode(firstHeader(*reply, "cf-ray"));
                if (!code.isEmpty())
                    run->store({.serverLabel = code});
            }
            // Round 0 also opens the connection; it is never recorded.
            if (round > 0)
                samples.append(ms);
        }
        release(reply);
        // Failed rounds count as progress too: round 0 gives 0.1 and round 9 gives 1.0.
        run->store({.progress = double(round + 1) / kLatencyRounds});
    }
    if (!run->live())
        co_return;
    // Without a usable result the phase still completes, leaving ping and jitter unset, and the
    // throughput phases follow.
    if (const std::optional<LatencyResult> result = latencyResult(samples)) {
        run->store({.pingMs = result->pingMs, .jitterMs = result->jitterMs, .progress = 1.0});
    } else {
        qDebug().noquote() << QStringLiteral("speedtest ping failed: ") + lastError;
        run->store({.progress = 1.0});
    }
}

// Runs the phase's transfer for its length and samples its byte counter every
// 250 ms; answers the phase's result in Mbit/s. Neither the live rate nor the
// result goes below 0 when the counter falls back.
QCoro::Task<double> sampleThroughput(Run run, SpeedPhase phase, QPointer<SpeedTransfer> transfer,
                                     double seconds)
{
    QList<double> samples;
    QElapsedTimer watch;
    watch.start();
    transfer->begin();
    qint64 prevBytes = 0;
    double prevT = 0;
    double prevV = 0;
    qint64 markBytes = 0;
    double markT = 0;
    // The length is checked only between ticks, so the loop can overrun by about one tick. The
    // rates therefore use the measured time, and progress is clamped to 1.
    while (run->live() && transfer && watch.elapsed() < qint64(1000 * seconds)) {
        const bool slept = co_await Clock::instance().sleep(kSampleTick);
        if (!slept || !run->live() || !transfer)
            break;
        const double t = double(watch.nsecsElapsed()) / 1e9;
        // The counter is cumulative, so the rate comes from the difference to the last tick:
        // 1,250,000 new bytes in 0.25 s are 10 million bits, or 40 Mbit/s. The floor of 1 ms keeps
        // a tiny interval from blowing the rate up.
        const qint64 bytes = transfer->bytes();
        // An upload that fails takes back bytes an earlier tick may have seen.
        const double instant =
            double(std::max<qint64>(bytes - prevBytes, 0)) * 8 / std::max(t - prevT, 0.001) / 1e6;
        const double v = smoothedMbps(prevV, instant);
        samples.append(v);
        // Notes bytes and time once, at the first tick from 1.5 s on, for the final calculation.
        // Both stay 0 if the phase ends sooner.
        if (markT == 0 && t >= 1.5) {
            markBytes = bytes;
            markT = t;
        }
        SpeedTestChange change{.currentMbps = v, .progress = std::clamp(t / seconds, 0.0, 1.0)};
        // The whole series so far is published on each tick, and only for the phase that is
        // running.
        if (phase == SpeedPhase::download)
            change.downloadSamples = samples;
        else
            change.uploadSamples = samples;
        run->store(change);
        prevBytes = bytes;
        prevT = t;
        prevV = v;
    }
    // Time and byte count are taken before stop(), which waits for the transfer's thread; that
    // wait would otherwise count as measuring time. If the transfer is gone, the last count seen
    // stands in.
    const double end = double(watch.nsecsElapsed()) / 1e9;
    const qint64 total = transfer ? transfer->bytes() : prevBytes;
    if (transfer)
        transfer->stop();
    co_return transferResultMbps(total, end, markBytes, markT);
}

QCoro::Task<> measureDownload(Run run)
{
    run->store({.phase = SpeedPhase::download, .currentMbps = 0.0, .progress = 0.0});
    QPointer<SpeedTransfer> transfer =
        run->newTransfer(SpeedTransfer::Direction::download, serviceBase(), {});
    if (!transfer)
        co_return;
    const double result =
        co_await sampleThroughput(run, SpeedPhase::download, transfer, run->downloadSeconds());
    run->store({.downloadMbps = result, .currentMbps = 0.0});
}

// Random bytes keep compression on the way from shrinking the upload. Only one 64 KiB block is
// generated and then repeated; the repeats lie further apart than deflate's 32 KiB window.
QByteArray makeUploadBody()
{
    std::mt19937 generator(
        std::uint32_t(Clock::monotonicNs() ^ QDateTime::currentMSecsSinceEpoch()));
    // Draws int because the standard does not allow character types for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray block(kUploadBlockBytes, Qt::Uninitialized);
    for (char& c : block) c = char(byte(generator));
    return block.repeated(int(kUploadBytes / kUploadBlockBytes));
}

QCoro::Task<> measureUpload(Run run)
{
    run->store({.phase = SpeedPhase::upload, .currentMbps = 0.0, .progress = 0.0});
    QPointer<SpeedTransfer> transfer =
        run->newTransfer(SpeedTransfer::Direction::upload, serviceBase(), makeUploadBody());
    if (!transfer)
        co_return;
    const double result =
        co_await sampleThroughput(run, SpeedPhase::upload, transfer, run->uploadSeconds());
    run->store({.uploadMbps = result, .currentMbps = 0.0});
}

// The generator is passed by reference into a coroutine; it stays valid because the caller's frame
// holds it and awaits this one.
QCoro::Task<double> simulateThroughput(Run run, SpeedPhase phase, double target, double seconds,
                                       std::mt19937& generator)
{
    run->store({.phase = phase, .currentMbps = 0.0, .progress = 0.0});
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int count = int(std::lround(seconds * 4));
    QList<double> samples;
    for (int i = 1; i <= count && run->live(); ++i) {
        const bool slept = co_await Clock::instance().sleep(kSampleTick);
        if (!slept || !run->live())
            break;
        // Climbs towards the target with up to 8% noise either way. For 186.4 at tick 4 the ramp
        // is 0.632, about 117.8, so the value falls between 108.4 and 127.3.
        const double v = (1 - std::exp(-i / 4.0)) * target * (0.92 + 0.16 * unit(generator));
        samples.append(v);
        SpeedTestChange change{.currentMbps = v, .progress = double(i) / count};
        if (phase == SpeedPhase::download)
            change.downloadSamples = samples;
        else
            change.uploadSamples = samples;
        run->store(change);
    }
    co_return target;
}

QCoro::Task<> simulateSpeedTest(Run run)
{
    // The fixed seed makes each demo run draw the same sequence.
    std::mt19937 generator(7);
    // The address is from a range reserved for documentation.
    run->store({.serverLabel = QStringLiteral("Singapore · SIN"),
                .clientAddress = QStringLiteral("203.0.113.42")});
    // A sleep answers false when the application ends: the run ends with it.
    const bool slept = co_await Clock::instance().sleep(600ms);
    if (!slept)
        co_return;
    run->store({.phase = SpeedPhase::ping});
    for (int j = 0; j < kLatencyRounds && run->live(); ++j) {
        const bool roundSlept = co_await Clock::instance().sleep(120ms);
        if (!roundSlept)
            co_return;
        run->store({.progress = double(j + 1) / kLatencyRounds});
    }
    run->store({.pingMs = 38.0, .jitterMs = 3.6});
    const double down =
        co_await simulateThroughput(run, SpeedPhase::download, 186.4, 6.0, generator);
    run->store({.downloadMbps = down, .currentMbps = 0.0});
    const double up = co_await simulateThroughput(run, SpeedPhase::upload, 64.2, 5.0, generator);
    run->store({.uploadMbps = up, .currentMbps = 0.0});
}

bool above0(const std::optional<double>& value)
{
    return value && *value > 0;
}

// Runs the phases in order and stops between them once the run is over. Exceptions end here, so
// runSpeedTest() still gets to finish().
QCoro::Task<> runPhases(Run run)
{
    const bool demo = isDemoMode();
    try {
        if (demo) {
            co_await simulateSpeedTest(run);
        } else {
            co_await fetchSpeedServerMeta(run);
            if (!run->live())
                co_return;
            co_await measureLatency(run);
            if (!run->live())
                co_return;
            co_await measureDownload(run);
            if (!run->live())
                co_return;
            co_await measureUpload(run);
        }
        if (!run->live())
            co_return;
        const SpeedTestSnapshot& now = run->snapshot();
        // One working direction is enough: no download but an upload of 12 Mbit/s still ends in
        // done.
        if (!demo && !above0(now.downloadMbps()) && !above0(now.uploadMbps())) {
            run->store({.phase = SpeedPhase::error,
                        .currentMbps = 0.0,
                        .errorMessage =
                            translate(QStringLiteral("连不上测速服务器，请换个节点或稍后重试"))});
        } else {
            run->store({.phase = SpeedPhase::done, .currentMbps = 0.0, .progress = 1.0});
        }
    } catch (const std::exception& error) {
        // The engine may be gone when an exception arrives, so its phase is read only while the
        // run is live.
        const QString phase = run->live() ? speedPhaseText(run->snapshot().phase())
                                          : speedPhaseText(SpeedPhase::idle);
        qDebug().noquote() << QStringLiteral("speedtest error at ") + phase + QStringLiteral(": ") +
                                  QString::fromUtf8(error.what());
        run->store({.phase = SpeedPhase::error,
                    .currentMbps = 0.0,
                    .errorMessage = translate(QStringLiteral("测速失败，请检查网络后重试"))});
    }
}

}  // namespace

SpeedTestEngine::SpeedTestEngine(double downloadSeconds, double uploadSeconds, QObject* parent)
    : QObject(parent), m_downloadSeconds(downloadSeconds), m_uploadSeconds(uploadSeconds)
{
}

// Disposing here, while the members still exist, matters: closing resumes waiting coroutines,
// which still look at the engine through their run.
SpeedTestEngine::~SpeedTestEngine()
{
    disposeSpeedTestEngine();
}

void SpeedTestEngine::storeSnapshot(const SpeedTestSnapshot& snapshot)
{
    if (m_disposed)
        return;
    // Assigned before the signal, so a slot that reads snapshot() sees the new state.
    m_snapshot = snapshot;
    emit snapshotChanged(m_snapshot);
}

int SpeedTestEngine::openClientCount() const
{
    const auto clients =
        std::count_if(m_openClients.cbegin(), m_openClients.cend(),
                      [](const QPointer<SpeedTestClient>& c) { return c && !c->isClosed(); });
    const auto transfers =
        std::count_if(m_openTransfers.cbegin(), m_openTransfers.cend(),
                      [](const QPointer<SpeedTransfer>& t) { return t && !t->isStopped(); });
    return int(clients + transfers);
}

QCoro::Task<> SpeedTestEngine::runSpeedTest()
{
    abortSpeedTest();
    if (m_disposed)
        co_return;
    // Must come after the abort, which sets the flag, and before the first store of the run, which
    // live() would otherwise refuse.
    m_cancelled = false;
    auto run = std::make_shared<SpeedTestRun>(this);
    storeSnapshot(SpeedTestSnapshot::start());
    co_await runPhases(run);
    // Only the run is touched after the wait, since the engine may have been destroyed meanwhile.
    run->finish();
}

void SpeedTestEngine::abortSpeedTest()
{
    // Flag and generation change before anything is closed, because closing can resume a coroutine
    // at once, and it must already find its run over.
    m_cancelled = true;
    ++m_generation;
    closeClients();
}

void SpeedTestEngine::disposeSpeedTestEngine()
{
    abortSpeedTest();
    m_disposed = true;
}

SpeedTestClient* SpeedTestEngine::newSpeedTestClient()
{
    auto* client = new SpeedTestClient(this);
    m_openClients.append(client);
    return client;
}

// Both lists are emptied into local copies before their entries are closed, so code resumed by the
// closing can change the members without disturbing the loops.
void SpeedTestEngine::closeClients()
{
    // Closing resumes the routines that wait on the client's requests; they
    // see the run is over and end.
    const QList<QPointer<SpeedTestClient>> clients = std::exchange(m_openClients, {});
    for (const QPointer<SpeedTestClient>& client : clients) {
        if (client) {
            client->closeForce();
            client->deleteLater();
        }
    }
    // A transfer's own thread drops its requests; this returns once it has.
    const QList<QPointer<SpeedTransfer>> transfers = std::exchange(m_openTransfers, {});
    for (const QPointer<SpeedTransfer>& transfer : transfers) {
        if (transfer) {
            transfer->stop();
            transfer->deleteLater();
        }
    }
}

SpeedTransfer* SpeedTestEngine::newSpeedTransfer(SpeedTransfer::Direction direction, QString base,
                                                 QByteArray body)
{
    auto* transfer = new SpeedTransfer(direction, std::move(base), std::move(body), this);
    m_openTransfers.append(transfer);
    return transfer;
}

SpeedTestEngine& sharedSpeedTestEngine()
{
    // Being a QObject, the engine belongs to the thread that makes the first call here.
    static SpeedTestEngine* const engine = new SpeedTestEngine(6, 4);
    return *engine;
}

}  // namespace tovira
