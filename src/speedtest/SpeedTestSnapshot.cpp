/*
 * Builds the immutable snapshots of a speed test and converts their optional fields for QML.
 * Copying a snapshot shares its data block, while a change copies the block, overwrites the filled
 * fields and wraps the result anew. Equality compares block addresses, so even a copy with no
 * changes differs from its source, whereas default-built snapshots share one block and are equal.
 */
#include "speedtest/SpeedTestSnapshot.h"

namespace tovira {
namespace {

template <typename T>
QVariant optionalValue(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

template <typename T>
void take(T& field, const std::optional<T>& change)
{
    if (change)
        field = *change;
}

// Optional fields need this overload: in the one above, T would be deduced as optional<double>
// from the field but double from the change, and the call would not compile.
template <typename T>
void take(std::optional<T>& field, const std::optional<T>& change)
{
    if (change)
        field = *change;
}

const std::shared_ptr<const SpeedTestSnapshot::Data>& idleData()
{
    static const auto data = std::make_shared<const SpeedTestSnapshot::Data>();
    return data;
}

}  // namespace

QString speedPhaseText(SpeedPhase phase)
{
    // Indexed by the enum's value, so the order must match SpeedPhase: download is 3 and finds the
    // fourth name. A new phase needs its name at the same place.
    static const char* const names[] = {"idle",   "meta", "ping", "download",
                                        "upload", "done", "error"};
    return QStringLiteral("SpeedPhase.") + QLatin1String(names[int(phase)]);
}

SpeedTestSnapshot::SpeedTestSnapshot() : d(idleData()) {}

SpeedTestSnapshot SpeedTestSnapshot::start()
{
    Data data;
    data.phase = SpeedPhase::meta;
    return SpeedTestSnapshot(std::make_shared<const Data>(std::move(data)));
}

QVariant SpeedTestSnapshot::pingMsValue() const
{
    return optionalValue(d->pingMs);
}
QVariant SpeedTestSnapshot::jitterMsValue() const
{
    return optionalValue(d->jitterMs);
}
QVariant SpeedTestSnapshot::downloadMbpsValue() const
{
    return optionalValue(d->downloadMbps);
}
QVariant SpeedTestSnapshot::uploadMbpsValue() const
{
    return optionalValue(d->uploadMbps);
}
QVariant SpeedTestSnapshot::serverLabelValue() const
{
    return optionalValue(d->serverLabel);
}
QVariant SpeedTestSnapshot::clientAddressValue() const
{
    return optionalValue(d->clientAddress);
}
QVariant SpeedTestSnapshot::errorMessageValue() const
{
    return optionalValue(d->errorMessage);
}

SpeedTestSnapshot copySpeedTestSnapshot(const SpeedTestSnapshot& snapshot,
                                        const SpeedTestChange& change)
{
    // Works on a copy, so holders of the old snapshot see no change. The sample lists are
    // implicitly shared and cost no element copy here.
    SpeedTestSnapshot::Data data = *snapshot.d;
    take(data.phase, change.phase);
    take(data.pingMs, change.pingMs);
    take(data.jitterMs, change.jitterMs);
    take(data.downloadMbps, change.downloadMbps);
    take(data.uploadMbps, change.uploadMbps);
    take(data.currentMbps, change.currentMbps);
    take(data.progress, change.progress);
    take(data.downloadSamples, change.downloadSamples);
    take(data.uploadSamples, change.uploadSamples);
    take(data.serverLabel, change.serverLabel);
    take(data.clientAddress, change.clientAddress);
    take(data.errorMessage, change.errorMessage);
    return SpeedTestSnapshot(std::make_shared<const SpeedTestSnapshot::Data>(std::move(data)));
}

bool isSpeedTestRunning(SpeedPhase phase)
{
    // Tested by exclusion, so a phase added to the enum counts as running unless it is listed
    // here.
    return phase != SpeedPhase::idle && phase != SpeedPhase::done && phase != SpeedPhase::error;
}

}  // namespace tovira
