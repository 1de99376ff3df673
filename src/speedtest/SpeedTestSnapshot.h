#pragma once

#include <QtQmlIntegration/qqmlintegration.h>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace tovira {

// The steps of a speed test, in the order a run goes through them; views test
// both the value and the order (a phase "before download").
enum class SpeedPhase { idle, meta, ping, download, upload, done, error };

// "SpeedPhase." followed by the value's name, as the diagnostic lines write it.
QString speedPhaseText(SpeedPhase phase);

// The changes of one copy; a field left empty keeps the old value. A copy
// cannot clear an optional field: only a fresh idle or start snapshot does.
struct SpeedTestChange {
    std::optional<SpeedPhase> phase;
    std::optional<double> pingMs;
    std::optional<double> jitterMs;
    std::optional<double> downloadMbps;
    std::optional<double> uploadMbps;
    std::optional<double> currentMbps;
    std::optional<double> progress;
    std::optional<QList<double>> downloadSamples;
    std::optional<QList<double>> uploadSamples;
    std::optional<QString> serverLabel;
    std::optional<QString> clientAddress;
    std::optional<QString> errorMessage;
};

// One immutable state of a speed test. Every change of a test publishes a new
// snapshot; two snapshots are equal only when they are the same publication,
// so every store notifies. The sample lists never change once published.
class SpeedTestSnapshot {
    Q_GADGET
    QML_VALUE_TYPE(speedTestSnapshot)
    Q_PROPERTY(int phase READ phaseValue CONSTANT)
    // Undefined in QML while none.
    Q_PROPERTY(QVariant pingMs READ pingMsValue CONSTANT)
    Q_PROPERTY(QVariant jitterMs READ jitterMsValue CONSTANT)
    Q_PROPERTY(QVariant downloadMbps READ downloadMbpsValue CONSTANT)
    Q_PROPERTY(QVariant uploadMbps READ uploadMbpsValue CONSTANT)
    Q_PROPERTY(double currentMbps READ currentMbps CONSTANT)
    Q_PROPERTY(double progress READ progress CONSTANT)
    Q_PROPERTY(QList<double> downloadSamples READ downloadSamples CONSTANT)
    Q_PROPERTY(QList<double> uploadSamples READ uploadSamples CONSTANT)
    Q_PROPERTY(QVariant serverLabel READ serverLabelValue CONSTANT)
    Q_PROPERTY(QVariant clientAddress READ clientAddressValue CONSTANT)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue CONSTANT)

public:
    struct Data {
        SpeedPhase phase = SpeedPhase::idle;
        std::optional<double> pingMs;
        std::optional<double> jitterMs;
        std::optional<double> downloadMbps;
        std::optional<double> uploadMbps;
        double currentMbps = 0;
        double progress = 0;
        QList<double> downloadSamples;
        QList<double> uploadSamples;
        std::optional<QString> serverLabel;
        std::optional<QString> clientAddress;
        std::optional<QString> errorMessage;
    };

    // The idle snapshot.
    SpeedTestSnapshot();
    static SpeedTestSnapshot idle() { return {}; }
    // What a run starts from: the idle values with phase `meta`.
    static SpeedTestSnapshot start();

    SpeedPhase phase() const { return d->phase; }
    const std::optional<double>& pingMs() const { return d->pingMs; }
    const std::optional<double>& jitterMs() const { return d->jitterMs; }
    const std::optional<double>& downloadMbps() const { return d->downloadMbps; }
    const std::optional<double>& uploadMbps() const { return d->uploadMbps; }
    double currentMbps() const { return d->currentMbps; }
    double progress() const { return d->progress; }
    const QList<double>& downloadSamples() const { return d->downloadSamples; }
    const QList<double>& uploadSamples() const { return d->uploadSamples; }
    const std::optional<QString>& serverLabel() const { return d->serverLabel; }
    const std::optional<QString>& clientAddress() const { return d->clientAddress; }
    const std::optional<QString>& errorMessage() const { return d->errorMessage; }

    int phaseValue() const { return int(d->phase); }
    QVariant pingMsValue() const;
    QVariant jitterMsValue() const;
    QVariant downloadMbpsValue() const;
    QVariant uploadMbpsValue() const;
    QVariant serverLabelValue() const;
    QVariant clientAddressValue() const;
    QVariant errorMessageValue() const;

    bool operator==(const SpeedTestSnapshot& other) const { return d == other.d; }

private:
    friend SpeedTestSnapshot copySpeedTestSnapshot(const SpeedTestSnapshot&,
                                                   const SpeedTestChange&);
    explicit SpeedTestSnapshot(std::shared_ptr<const Data> data) : d(std::move(data)) {}

    std::shared_ptr<const Data> d;
};

// A new snapshot with the given fields replaced.
SpeedTestSnapshot copySpeedTestSnapshot(const SpeedTestSnapshot& snapshot,
                                        const SpeedTestChange& change);

// The phase is neither idle, done nor error.
bool isSpeedTestRunning(SpeedPhase phase);

}  // namespace tovira

Q_DECLARE_METATYPE(tovira::SpeedTestSnapshot)
