#pragma once

#include "engine/ConnectionStatus.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace tovira {

// The one interface through which the application state connects, disconnects
// and measures latencies. `connect` and `disconnect` hide QObject's functions of
// the same names inside engines; engine code calls QObject::connect explicitly.
class ConnectionEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(tovira::ConnectionStatus status READ status NOTIFY statusChanged)

public:
    explicit ConnectionEngine(QObject* parent = nullptr);
    ~ConnectionEngine() override;

    // Starts as DISCONNECTED "00:00:00" without rates.
    ConnectionStatus status() const { return m_status; }

    // Start-up clean-up, awaited once when the stored settings are loaded.
    virtual QCoro::Task<> prepare() = 0;
    // The error text to show, or none when connected.
    virtual QCoro::Task<std::optional<QString>> connect(const QString& link) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    // Milliseconds to the node's server, -1 when nothing could be measured.
    virtual QCoro::Task<int> ping(const QString& link) = 0;
    // Milliseconds of a round trip through the running tunnel, -1 on failure.
    virtual QCoro::Task<int> measureLinkLatency(const QString& link) = 0;
    // The program ends now: whatever is under way, no child process of the
    // engine may outlive it. Synchronous; the engine is not used afterwards.
    virtual void endNow() {}

signals:
    void statusChanged(const tovira::ConnectionStatus& status);

protected:
    // Notifies only when the value is not the one already held.
    void publish(const ConnectionStatus& status);

private:
    ConnectionStatus m_status;
};

// DemoEngine in demo mode, else XrayEngine; made once, lives with the program.
std::unique_ptr<ConnectionEngine> createConnectionEngine();

}  // namespace tovira
