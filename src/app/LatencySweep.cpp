/*
 * Probes nodes with a fixed number of worker coroutines that draw from one shared list. Each
 * result is recorded at once, while its name waits for the next batch signal. The Run is held by
 * shared pointer, so workers can finish after the sweep object is gone.
 */
#include "app/LatencySweep.h"

#include "app/base/AsyncWaits.h"
#include "app/base/Clock.h"

#include <algorithm>

namespace tovira {

// What the probes of one sweep share.
struct LatencySweep::Run {
    QList<NodeInfo> nodes;
    Probe probe;
    Record record;
    // Index of the next node to hand out; stop() moves it to the end.
    qsizetype next = 0;
    int working = 0;
    Completion done;
};

LatencySweep::LatencySweep(QObject* parent) : QObject(parent)
{
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, &LatencySweep::flush);
}

LatencySweep::~LatencySweep()
{
    stop();
}

QCoro::Task<> LatencySweep::run(QList<NodeInfo> nodes, Probe probe, Record record)
{
    const QPointer<LatencySweep> self(this);
    auto run = std::make_shared<Run>();
    run->nodes = std::move(nodes);
    run->probe = std::move(probe);
    run->record = std::move(record);
    // One worker per node up to the limit: 5 nodes get 5 workers, 100 get 32.
    run->working = int(std::min<qsizetype>(kProbesInFlight, run->nodes.size()));
    m_run = run;
    if (run->working == 0)
        co_return;
    for (int i = 0; i < run->working; ++i) work(run);
    // Waiting for a signal already sent would never end.
    if (!run->done.ended())
        co_await waitForSignal(&run->done, &Completion::done);
    if (!self)
        co_return;
    if (m_run == run)
        m_run.reset();
    flush();
}

void LatencySweep::stop()
{
    if (m_run)
        m_run->next = m_run->nodes.size();
}

// One probe after the other until the sweep has none left to start.
QCoro::Task<> LatencySweep::work(std::shared_ptr<Run> run)
{
    const QPointer<LatencySweep> self(this);
    for (;;) {
        co_await nextTurn();
        if (!self || run->next >= run->nodes.size())
            break;
        // Advanced before the await, so no two workers take the same node.
        const NodeInfo node = run->nodes.at(run->next++);
        const int latency = co_await run->probe(node);
        // Gone with its state: nothing left to keep the result in.
        if (!self)
            break;
        run->record(node.name, latency);
        tell(node.name);
    }
    if (--run->working == 0)
        run->done.end();
}

void LatencySweep::tell(const QString& name)
{
    m_untold.append(name);
    // A running timer is not restarted, or steady results would keep postponing the batch.
    if (!m_batchTimer.isActive())
        Clock::instance().start(m_batchTimer, kBatchInterval);
}

void LatencySweep::flush()
{
    m_batchTimer.stop();
    // Emptied before the signal goes out, so names added by a receiver join the next batch.
    if (!m_untold.isEmpty())
        emit batch(std::exchange(m_untold, {}));
}

}  // namespace tovira
