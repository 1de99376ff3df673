#pragma once

#include "app/models/PanelRecords.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace tovira {

// One latency sweep over a list of nodes at a time. A few probes are in flight
// at once, and each starts from a turn of the event loop of its own, so that a
// sweep of probes that fail at once still lets input, timers and exit requests
// through. The names whose results came in are told in batches, at most one per
// interval, so that observers of a sweep over many nodes update a few times a
// second instead of once per node.
class LatencySweep : public QObject {
    Q_OBJECT

public:
    // Probes in flight at once, and the least time between two batches.
    static constexpr int kProbesInFlight = 32;
    static constexpr std::chrono::milliseconds kBatchInterval{250};

    using Probe = std::function<QCoro::Task<int>(NodeInfo)>;
    // Keeps one result; the sweep tells its name in the next batch.
    using Record = std::function<void(const QString& name, int latency)>;

    explicit LatencySweep(QObject* parent = nullptr);
    ~LatencySweep() override;

    // Probes every node once, in list order, and returns when all results are
    // kept and told. The caller runs one sweep at a time.
    QCoro::Task<> run(QList<NodeInfo> nodes, Probe probe, Record record);
    // Starts no further probe of the sweep that runs; those in flight end as
    // they would.
    void stop();

signals:
    // The names whose latency was kept since the last batch, in result order.
    void batch(const QStringList& names);

private:
    struct Run;
    QCoro::Task<> work(std::shared_ptr<Run> run);
    void tell(const QString& name);
    void flush();

    std::shared_ptr<Run> m_run;
    QStringList m_untold;
    QTimer m_batchTimer;
};

}  // namespace tovira
