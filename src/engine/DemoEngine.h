#pragma once

#include "engine/ConnectionEngine.h"

#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace tovira {

// Stretches the demo engine's timing: a connect takes 2 × scale seconds and a
// tick comes every scale seconds; 1 in ordinary demo use.
int demoTimeScale();
void setDemoTimeScale(int scale);

// The engine of demo mode: no core, no files, no system proxy. Connecting takes
// a moment, then the connection ticks with random traffic rates; latencies are
// random and never fail.
class DemoEngine : public ConnectionEngine {
    Q_OBJECT

public:
    explicit DemoEngine(QObject* parent = nullptr);
    ~DemoEngine() override;

    QCoro::Task<> prepare() override;
    QCoro::Task<std::optional<QString>> connect(const QString& link) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<int> ping(const QString& link) override;
    QCoro::Task<int> measureLinkLatency(const QString& link) override;

    // One tick: a second more of connected time and new rates.
    void onDemoTick();

private:
    QCoro::Task<std::optional<QString>> connectDemo();
    QCoro::Task<int> demoLatency();

    std::unique_ptr<QTimer> m_tickTimer;
    int m_elapsedSeconds = 0;
    QRandomGenerator m_random;
    // Bumped by every connect and disconnect, so a connect that was stopped
    // while it waited does not come up afterwards.
    quint64 m_generation = 0;
};

}  // namespace tovira
