/*
 * Derives what the speed-test card shows from the shared engine's snapshot, the connection flag
 * and the selected node, computing it anew on each read. Snapshot, language and app-state changes
 * all end in the one changed signal, upon which QML reads the properties again. A start records
 * the node, and a run that ends as done records the time; both are kept outside the card.
 * Stopping, a later change of the connection and destruction during a run share one order: abort
 * the engine, then store the idle snapshot.
 */
#include "speedtest/SpeedTestCardModel.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "speedtest/SpeedCardLogic.h"
#include "speedtest/SpeedFormat.h"
#include "speedtest/SpeedTestEngine.h"

#include <QVariantMap>

#include <cmath>

namespace tovira {
namespace {

const QColor kMuted(0x5A, 0x67, 0x85);

// Builds one tile from an untranslated label. Only a value above 0 counts as a result; otherwise
// the text says waiting or "--". The unit also picks the format: "ms" rounds to a whole number
// (23.6 becomes 24), anything else goes through formatSpeedNumber().
SpeedTileView tile(const QString& label, const QString& icon, const QString& unit,
                   const QColor& color, const std::optional<double>& value, bool waiting)
{
    SpeedTileView view{translate(label), icon, unit, color, {}, false};
    if (value && *value > 0) {
        view.hasValue = true;
        view.text = unit == QLatin1String("ms") ? QString::number(std::llround(*value))
                                                : formatSpeedNumber(*value);
    } else {
        view.text = waiting ? translate(QStringLiteral("等待")) : QStringLiteral("--");
    }
    return view;
}

}  // namespace

SpeedTestCardModel::SpeedTestCardModel(QObject* parent) : QObject(parent)
{
    // Signal to signal: the properties that depend on the snapshot all notify through changed.
    connect(&sharedSpeedTestEngine(), &SpeedTestEngine::snapshotChanged, this,
            &SpeedTestCardModel::changed);
    // Every text of the card is translated here: a switch redraws it at once.
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &SpeedTestCardModel::changed);
}

SpeedTestCardModel::~SpeedTestCardModel()
{
    // Left running, the engine would hand the next card a test nobody owns,
    // showing "停止" for good: stop it and leave the engine idle.
    SpeedTestEngine& engine = sharedSpeedTestEngine();
    // Only a running test is cleared; a finished result stays in the engine for the next card to
    // show.
    if (isSpeedTestRunning(engine.snapshot().phase())) {
        engine.abortSpeedTest();
        engine.storeSnapshot(SpeedTestSnapshot::idle());
    }
}

void SpeedTestCardModel::setConnected(bool connected)
{
    // Without this check, setting the same value again would throw away the current test or
    // result.
    if (connected == m_connected)
        return;
    m_connected = connected;
    // The first value comes with the card; only later ones are a change of route.
    if (m_complete) {
        // Drops a finished result too, along with its node. The recorded time may stay, since
        // statusText() reads it only for a done test and the next start resets it.
        SpeedTestEngine& engine = sharedSpeedTestEngine();
        engine.abortSpeedTest();
        engine.storeSnapshot(SpeedTestSnapshot::idle());
        lastSpeedTestNode().reset();
    }
    emit connectedChanged();
    emit changed();
}

void SpeedTestCardModel::setAppState(AppState* state)
{
    m_state = state;
    disconnect(m_stateConnection);
    m_stateConnection = connect(state, &AppState::changed, this, &SpeedTestCardModel::changed);
}

AppState& SpeedTestCardModel::state() const
{
    // Falls back to the application-wide state on first use if none was set. As m_state is a
    // QPointer, a destroyed state reads as null and leads here again. The cast is needed because
    // the const getters call this.
    if (!m_state) {
        auto* self = const_cast<SpeedTestCardModel*>(this);
        self->setAppState(&AppState::instance());
    }
    return *m_state;
}

const SpeedTestSnapshot& SpeedTestCardModel::snapshot() const
{
    return sharedSpeedTestEngine().snapshot();
}

bool SpeedTestCardModel::isRunning() const
{
    return isSpeedTestRunning(snapshot().phase());
}

bool SpeedTestCardModel::isDone() const
{
    return snapshot().phase() == SpeedPhase::done;
}

QString SpeedTestCardModel::nodeName() const
{
    // The node recorded at the start of the test wins over the current selection, so the name
    // stays with the result after the user picks another node.
    const QString name =
        lastSpeedTestNode().value_or(state().selectedNodeName().value_or(QString()));
    return stripFlagEmoji(name);
}

QString SpeedTestCardModel::subtitle() const
{
    if (!m_connected)
        return translate(QStringLiteral("未连接 · 测的是你本地的网络"));
    const QString node = nodeName();
    return node.isEmpty() ? translate(QStringLiteral("通过当前节点"))
                          : translate(QStringLiteral("通过当前节点 · {0}"), {node});
}

QString SpeedTestCardModel::actionLabel() const
{
    if (isRunning())
        return translate(QStringLiteral("停止"));
    if (isDone() || snapshot().phase() == SpeedPhase::error)
        return translate(QStringLiteral("重测"));
    return translate(QStringLiteral("开始测速"));
}

QString SpeedTestCardModel::actionIcon() const
{
    // The icon belongs to the retest label alone: it is empty while a test runs and before the
    // first one.
    return !isRunning() && (isDone() || snapshot().phase() == SpeedPhase::error)
               ? QStringLiteral("refresh")
               : QString();
}

bool SpeedTestCardModel::actionSecondary() const
{
    return isRunning() || isDone() || snapshot().phase() == SpeedPhase::error;
}

QVariant SpeedTestCardModel::gaugeValue() const
{
    const SpeedTestSnapshot& s = snapshot();
    // An invalid QVariant means there is no figure to show. Both transfer phases share
    // currentMbps(); once done, the gauge goes back to the download result.
    switch (s.phase()) {
        case SpeedPhase::download:
        case SpeedPhase::upload:
            return s.currentMbps();
        case SpeedPhase::done:
            return s.downloadMbps() ? QVariant(*s.downloadMbps()) : QVariant();
        default:
            return {};
    }
}

QString SpeedTestCardModel::gaugeCaption() const
{
    switch (snapshot().phase()) {
        case SpeedPhase::meta:
        case SpeedPhase::ping:
            return translate(QStringLiteral("测延迟中"));
        case SpeedPhase::download:
            return translate(QStringLiteral("下载中 · Mbps"));
        case SpeedPhase::upload:
            return translate(QStringLiteral("上传中 · Mbps"));
        case SpeedPhase::done:
            return translate(QStringLiteral("下载 · Mbps"));
        default:
            return QStringLiteral("Mbps");
    }
}

QColor SpeedTestCardModel::gaugeColor() const
{
    return snapshot().phase() == SpeedPhase::upload ? QColor(0x7F, 0xB0, 0xFF)
                                                    : QColor(0x34, 0xE1, 0xC4);
}

SpeedTileView SpeedTestCardModel::downloadTile() const
{
    const SpeedTestSnapshot& s = snapshot();
    // The final result comes first; until it exists, the live figure fills the tile during its own
    // phase. The < in the waiting flag follows the declaration order of SpeedPhase, so reordering
    // the enumerators would change which phases show as waiting.
    std::optional<double> value = s.downloadMbps();
    if (!value && s.phase() == SpeedPhase::download)
        value = s.currentMbps();
    return tile(QStringLiteral("下载"), QStringLiteral("down"), QStringLiteral("Mbps"),
                QColor(0x6F, 0xF0, 0xD8), value, isRunning() && s.phase() < SpeedPhase::download);
}

SpeedTileView SpeedTestCardModel::uploadTile() const
{
    const SpeedTestSnapshot& s = snapshot();
    std::optional<double> value = s.uploadMbps();
    if (!value && s.phase() == SpeedPhase::upload)
        value = s.currentMbps();
    return tile(QStringLiteral("上传"), QStringLiteral("up"), QStringLiteral("Mbps"),
                QColor(0x7F, 0xB0, 0xFF), value, isRunning() && s.phase() < SpeedPhase::upload);
}

SpeedTileView SpeedTestCardModel::pingTile() const
{
    const SpeedTestSnapshot& s = snapshot();
    // Latency tiles wait for as long as the value is missing during a run, whatever the phase.
    return tile(QStringLiteral("延迟"), QStringLiteral("clock"), QStringLiteral("ms"),
                QColor(0xEE, 0xF2, 0xFF), s.pingMs(), isRunning() && !s.pingMs());
}

SpeedTileView SpeedTestCardModel::jitterTile() const
{
    const SpeedTestSnapshot& s = snapshot();
    return tile(QStringLiteral("抖动"), QStringLiteral("activity"), QStringLiteral("ms"),
                QColor(0xEE, 0xF2, 0xFF), s.jitterMs(), isRunning() && !s.jitterMs());
}

bool SpeedTestCardModel::chartVisible() const
{
    // It takes at least two samples, counted over both curves, to make a line.
    return snapshot().downloadSamples().size() + snapshot().uploadSamples().size() > 1;
}

QList<double> SpeedTestCardModel::chartSamples() const
{
    // Downloads must come first: downloadCount() is the index where the upload samples begin. With
    // 24 download and 16 upload samples, the uploads start at index 24 of 40.
    return snapshot().downloadSamples() + snapshot().uploadSamples();
}

int SpeedTestCardModel::downloadCount() const
{
    return int(snapshot().downloadSamples().size());
}

double SpeedTestCardModel::overallProgress() const
{
    return overallSpeedProgress(snapshot());
}

QVariantList SpeedTestCardModel::ratings() const
{
    QVariantList chips;
    if (!isDone())
        return chips;
    for (const UsageRating& rating : buildUsageRatings(snapshot())) {
        chips.append(QVariantMap{{QStringLiteral("usage"), translate(rating.usage)},
                                 {QStringLiteral("word"), ratingWord(rating.level)},
                                 {QStringLiteral("color"), ratingColor(rating.level)}});
    }
    return chips;
}

QString SpeedTestCardModel::statusText() const
{
    const SpeedTestSnapshot& s = snapshot();
    // The order matters: error and running are settled first, so that what follows the isDone()
    // check deals with finished tests only.
    if (s.phase() == SpeedPhase::error)
        return s.errorMessage().value_or(translate(QStringLiteral("测速失败，请稍后重试")));
    if (isRunning())
        return translate(QStringLiteral("正在测速，请稍候…"));
    if (!isDone())
        return translate(QStringLiteral("测一次约 10 秒，按网速会用掉几十 MB 流量"));
    const std::optional<QString>& last = lastSpeedTestNode();
    // Compares the names as stored and strips the flag for display only. A test made while
    // disconnected has no recorded node and gets the age line below instead.
    if (m_connected && last && *last != state().selectedNodeName().value_or(QString()))
        return translate(QStringLiteral("这是在「{0}」测的结果，换了节点可以重测对比"),
                         {stripFlagEmoji(*last)});
    return translate(QStringLiteral("{0}测速 · 换节点后可以重测对比"),
                     {formatTestAge(lastSpeedTestTime(), Clock::instance().now())});
}

bool SpeedTestCardModel::statusIsError() const
{
    return snapshot().phase() == SpeedPhase::error;
}

void SpeedTestCardModel::triggerAction()
{
    // Tests the same condition as actionLabel(), so a press does what the button says.
    if (isRunning())
        stopCardSpeedTest();
    else
        startCardSpeedTest();
}

void SpeedTestCardModel::startCardSpeedTest()
{
    // Recorded before the run, because the selection can change while it lasts. Disconnected tests
    // belong to no node.
    lastSpeedTestNode() = m_connected ? state().selectedNodeName() : std::nullopt;
    lastSpeedTestTime().reset();
    QPointer<SpeedTestCardModel> self(this);
    // The card is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while captures would vanish with this temporary lambda at the first suspension. The
    // QPointer turns null if the card is destroyed during the run.
    [](QPointer<SpeedTestCardModel> card) -> QCoro::Task<> {
        SpeedTestEngine& engine = sharedSpeedTestEngine();
        co_await engine.runSpeedTest();
        // A stopped or failed run does not end as done and leaves the time unset.
        if (engine.snapshot().phase() == SpeedPhase::done)
            lastSpeedTestTime() = Clock::instance().now();
        // The time is stored only after the run has ended, so the card needs this further notice
        // to show the age of the result.
        if (card)
            emit card->changed();
    }(self);
}

void SpeedTestCardModel::stopCardSpeedTest()
{
    SpeedTestEngine& engine = sharedSpeedTestEngine();
    // Storing idle also discards the partial figures and samples, which returns the card to its
    // state before a test.
    engine.abortSpeedTest();
    engine.storeSnapshot(SpeedTestSnapshot::idle());
    emit changed();
}

}  // namespace tovira
