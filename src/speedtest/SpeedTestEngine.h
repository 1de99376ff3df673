#pragma once

#include "speedtest/SpeedTestSnapshot.h"
#include "speedtest/SpeedTransfer.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace tovira {

class SpeedTestClient;
class SpeedTestRun;

// Measures the network as the program sees it now (through the tunnel while
// it is up): the serving site and the client's address, latency and jitter,
// then download and upload throughput against the speed-test service. Every
// step is published as a new snapshot. In demo mode it plays a fixed run
// without touching the network.
class SpeedTestEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(tovira::SpeedTestSnapshot snapshot READ snapshot NOTIFY snapshotChanged)

public:
    // An idle engine with the given phase lengths in seconds.
    explicit SpeedTestEngine(double downloadSeconds = 10, double uploadSeconds = 8,
                             QObject* parent = nullptr);
    ~SpeedTestEngine() override;

    const SpeedTestSnapshot& snapshot() const { return m_snapshot; }
    // Replaces the snapshot and notifies; callers store the idle one to reset.
    void storeSnapshot(const SpeedTestSnapshot& snapshot);

    double downloadSeconds() const { return m_downloadSeconds; }
    double uploadSeconds() const { return m_uploadSeconds; }
    void setDownloadSeconds(double seconds) { m_downloadSeconds = seconds; }
    void setUploadSeconds(double seconds) { m_uploadSeconds = seconds; }

    bool isCancelled() const { return m_cancelled; }
    // The clients of the current run that are not closed yet.
    int openClientCount() const;

    // One whole test; ends in done or error, or when aborted; never throws.
    // A new run first aborts the previous one: nothing of that one is stored
    // afterwards.
    QCoro::Task<> runSpeedTest();
    // Stops the running test at once: its requests are dropped and it stores
    // nothing more. The snapshot stays as it is.
    void abortSpeedTest();
    // Aborts and goes silent: no store, no notification afterwards.
    void disposeSpeedTestEngine();
    bool isDisposed() const { return m_disposed; }

signals:
    void snapshotChanged(const tovira::SpeedTestSnapshot& snapshot);

private:
    friend class SpeedTestRun;

    SpeedTestClient* newSpeedTestClient();
    // A transfer phase's requests, on a thread of their own.
    SpeedTransfer* newSpeedTransfer(SpeedTransfer::Direction direction, QString base,
                                    QByteArray body);
    void closeClients();

    SpeedTestSnapshot m_snapshot;
    double m_downloadSeconds;
    double m_uploadSeconds;
    bool m_cancelled = false;
    bool m_disposed = false;
    // Each run holds the generation it started in; an abort or a new run
    // moves it on, which silences every routine of the old run.
    quint64 m_generation = 0;
    QList<QPointer<SpeedTestClient>> m_openClients;
    QList<QPointer<SpeedTransfer>> m_openTransfers;
};

// The engine of the home card (6 s download, 4 s upload), made on first use and
// never destroyed.
SpeedTestEngine& sharedSpeedTestEngine();

}  // namespace tovira
