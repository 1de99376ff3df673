#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

namespace tovira {

// The requests of one transfer phase, on a thread of their own with their own
// network objects: the download bodies are read and dropped there, so the
// measured rate is the link's, not how often the window's thread gets round
// to draining them. The sampler on the window's thread only reads the counter.
class SpeedTransfer : public QThread {
public:
    enum class Direction { download, upload };

    // `base` is the service's address without a trailing "/"; an upload shares
    // `uploadBody` between all its requests.
    SpeedTransfer(Direction direction, QString base, QByteArray uploadBody,
                  QObject* parent = nullptr);
    ~SpeedTransfer() override;

    // Starts the workers (four downloads or three uploads) on the thread.
    void begin();
    // Drops every request at once and ends the thread; returns once the
    // thread's network objects are gone. Nothing counts afterwards.
    void stop();
    bool isStopped() const { return m_stopped; }

    // Bytes moved so far: download body bytes as they arrive; upload body
    // bytes as they leave the machine, provisionally until the service
    // answers. A refused or failed upload takes its bytes back, so the count
    // can fall.
    qint64 bytes() const { return m_bytes.load(std::memory_order_relaxed); }

protected:
    void run() override;

private:
    friend class SpeedTransferWorker;

    const Direction m_direction;
    const QString m_base;
    const QByteArray m_uploadBody;
    std::atomic<qint64> m_bytes{0};
    std::atomic<bool> m_running{true};
    bool m_stopped = false;
};

}  // namespace tovira
