#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace tovira {

// The state texts an engine publishes.
inline constexpr QLatin1String kStateConnected("CONNECTED");
inline constexpr QLatin1String kStateConnecting("CONNECTING");
inline constexpr QLatin1String kStateDisconnected("DISCONNECTED");

// One published state of a connection engine. A value is immutable and cheap to
// copy; two values are equal only when they are copies of the same publication,
// so every tick notifies while the fixed DISCONNECTED and CONNECTING values,
// published twice in a row, notify no one.
class ConnectionStatus {
    Q_GADGET
    Q_PROPERTY(QString state READ state CONSTANT)
    Q_PROPERTY(QString elapsed READ elapsed CONSTANT)
    // Bytes per second; undefined when the value carries no rate.
    Q_PROPERTY(QVariant upRate READ upRateValue CONSTANT)
    Q_PROPERTY(QVariant downRate READ downRateValue CONSTANT)

public:
    // The fixed DISCONNECTED value.
    ConnectionStatus();

    static ConnectionStatus disconnected();
    static ConnectionStatus connecting();
    static ConnectionStatus connected(qint64 elapsedSeconds, qint64 upRate, qint64 downRate);

    const QString& state() const { return d->state; }
    const QString& elapsed() const { return d->elapsed; }
    std::optional<qint64> upRate() const { return d->upRate; }
    std::optional<qint64> downRate() const { return d->downRate; }

    QVariant upRateValue() const;
    QVariant downRateValue() const;

    bool operator==(const ConnectionStatus& other) const { return d == other.d; }

private:
    struct Data {
        QString state;
        QString elapsed;
        std::optional<qint64> upRate;
        std::optional<qint64> downRate;
    };
    explicit ConnectionStatus(std::shared_ptr<const Data> data) : d(std::move(data)) {}

    std::shared_ptr<const Data> d;
};

// "HH:MM:SS" with at least two digits of hours (123 hours read "123:00:00").
QString formatElapsed(qint64 seconds);

}  // namespace tovira
