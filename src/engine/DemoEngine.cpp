/*
 * Simulates a connection with timed waits and random numbers. connectDemo publishes CONNECTING,
 * waits, then starts a repeating timer whose ticks publish a growing connected time until
 * disconnect destroys it. m_generation links the two: a connect compares it after its wait and
 * gives up if another call has raised it.
 */
#include "engine/DemoEngine.h"

#include "app/base/Clock.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace tovira {
namespace {

int g_demoTimeScale = 1;

}  // namespace

int demoTimeScale()
{
    return g_demoTimeScale;
}
void setDemoTimeScale(int scale)
{
    g_demoTimeScale = std::max(1, scale);
}

DemoEngine::DemoEngine(QObject* parent)
    : ConnectionEngine(parent), m_random(QRandomGenerator::global()->generate())
{
}

DemoEngine::~DemoEngine() = default;

QCoro::Task<> DemoEngine::prepare()
{
    co_return;
}

QCoro::Task<std::optional<QString>> DemoEngine::connect(const QString&)
{
    return connectDemo();
}

QCoro::Task<> DemoEngine::disconnect()
{
    ++m_generation;
    m_tickTimer.reset();
    publish(ConnectionStatus::disconnected());
    co_return;
}

QCoro::Task<int> DemoEngine::ping(const QString&)
{
    return demoLatency();
}
QCoro::Task<int> DemoEngine::measureLinkLatency(const QString&)
{
    return demoLatency();
}

QCoro::Task<std::optional<QString>> DemoEngine::connectDemo()
{
    const quint64 generation = ++m_generation;
    publish(ConnectionStatus::connecting());
    const QPointer<DemoEngine> self(this);
    const bool slept = co_await Clock::instance().sleep(2s * demoTimeScale());
    // self must be tested before m_generation, which is a member and cannot be read once the
    // engine is gone. A stopped connect returns no error text, just as a completed one does.
    if (!slept || !self || generation != m_generation)
        co_return std::nullopt;
    m_elapsedSeconds = 0;
    m_tickTimer = std::make_unique<QTimer>();
    QObject::connect(m_tickTimer.get(), &QTimer::timeout, this, &DemoEngine::onDemoTick);
    Clock::instance().start(*m_tickTimer, 1s * demoTimeScale());
    publish(ConnectionStatus::connected(0, 0, 0));
    co_return std::nullopt;
}

void DemoEngine::onDemoTick()
{
    ++m_elapsedSeconds;
    // bounded excludes its argument, so upload lies in 20,000 to 99,999 and download in 300,000 to
    // 2,299,999 bytes per second.
    publish(ConnectionStatus::connected(m_elapsedSeconds, 20'000 + m_random.bounded(80'000),
                                        300'000 + m_random.bounded(2'000'000)));
}

QCoro::Task<int> DemoEngine::demoLatency()
{
    const QPointer<DemoEngine> self(this);
    const bool slept = co_await Clock::instance().sleep(300ms);
    // 0 marks an interrupted wait or a destroyed engine; a completed wait gives 40 to 299.
    if (!slept || !self)
        co_return 0;
    co_return 40 + int(m_random.bounded(260));
}

}  // namespace tovira
