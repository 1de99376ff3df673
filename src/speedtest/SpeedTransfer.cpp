#include "speedtest/SpeedTransfer.h"

#include "app/Clock.h"
#include "speedtest/SpeedTestClient.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <vector>

using namespace std::chrono_literals;

namespace tovira {
namespace {

constexpr auto kRetryPause = 300ms;
constexpr int kDownloadWorkers = 4;
constexpr int kUploadWorkers = 3;
constexpr qint64 kDownloadBytes = 25'000'000;
// What Qt may hold of a body before it stops reading the socket; this thread
// drains it at once, so the bound only matters while the machine is busy.
constexpr qint64 kReadBufferBytes = 4 * 1024 * 1024;

}  // namespace

// Lives on the transfer's thread. Each worker runs one request after the
// other: a download's body is counted chunk by chunk and dropped; an upload
// counts its body once the service has answered it with success, so a refused
// body never shows as speed and the counter never goes back. A failed request
// is tried again after a pause for as long as the phase runs.
class SpeedTransferWorker : public QObject {
public:
    explicit SpeedTransferWorker(SpeedTransfer& transfer) : m_transfer(transfer)
    {
        const int workers = transfer.m_direction == SpeedTransfer::Direction::download
                                ? kDownloadWorkers
                                : kUploadWorkers;
        m_rounds.assign(std::size_t(workers), 0);
    }
    ~SpeedTransferWorker() override
    {
        // Outside the event loop now: the aborted replies finish here, see the
        // phase is over and start nothing.
        m_client.closeForce();
    }

    void begin()
    {
        for (int w = 0; w < int(m_rounds.size()); ++w) next(w);
    }

private:
    bool running() const { return m_transfer.m_running.load(std::memory_order_relaxed); }
    void count(qint64 n)
    {
        if (n > 0 && running())
            m_transfer.m_bytes.fetch_add(n, std::memory_order_relaxed);
    }

    void next(int worker)
    {
        if (!running())
            return;
        if (m_transfer.m_direction == SpeedTransfer::Direction::download)
            download(worker);
        else
            upload(worker);
    }
    void retry(int worker)
    {
        if (running())
            QTimer::singleShot(Clock::instance().scaled(kRetryPause), this,
                               [this, worker] { next(worker); });
    }

    void download(int worker)
    {
        const int round = m_rounds[std::size_t(worker)]++;
        QNetworkReply* reply =
            m_client.get(QUrl(m_transfer.m_base + QStringLiteral("/__down?bytes=%1&w=%2&r=%3")
                                                      .arg(kDownloadBytes)
                                                      .arg(worker)
                                                      .arg(round)));
        if (!reply)
            return;
        reply->setReadBufferSize(kReadBufferBytes);
        // An error page is a failed request, never throughput.
        connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
            if (!isSuccessStatus(*reply))
                reply->abort();
        });
        connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
            const qint64 n = discardAvailable(*reply);
            if (isSuccessStatus(*reply))
                count(n);
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, worker] {
            // A body cut short after a good head still counts what arrived.
            const bool good = isSuccessStatus(*reply);
            const qint64 rest = discardAvailable(*reply);
            if (good)
                count(rest);
            reply->deleteLater();
            if (good)
                next(worker);
            else
                retry(worker);
        });
    }

    void upload(int worker)
    {
        QNetworkReply* reply =
            m_client.post(QUrl(m_transfer.m_base + QStringLiteral("/__up?w=%1").arg(worker)),
                          m_transfer.m_uploadBody);
        if (!reply)
            return;
        connect(reply, &QNetworkReply::readyRead, this, [reply] { discardAvailable(*reply); });
        connect(reply, &QNetworkReply::finished, this, [this, reply, worker] {
            discardAvailable(*reply);
            const bool ok = reply->error() == QNetworkReply::NoError && isSuccessStatus(*reply);
            if (ok)
                count(m_transfer.m_uploadBody.size());
            reply->deleteLater();
            if (ok)
                next(worker);
            else
                retry(worker);
        });
    }

    SpeedTransfer& m_transfer;
    SpeedTestClient m_client;
    std::vector<int> m_rounds;
};

SpeedTransfer::SpeedTransfer(Direction direction, QString base, QByteArray uploadBody,
                             QObject* parent)
    : QThread(parent)
    , m_direction(direction)
    , m_base(std::move(base))
    , m_uploadBody(std::move(uploadBody))
{
}

SpeedTransfer::~SpeedTransfer()
{
    stop();
}

void SpeedTransfer::begin()
{
    if (!m_stopped)
        start();
}

void SpeedTransfer::stop()
{
    m_running.store(false, std::memory_order_relaxed);
    m_stopped = true;
    // A quit before the loop has started ends it as soon as it starts.
    quit();
    wait();
}

void SpeedTransfer::run()
{
    SpeedTransferWorker worker(*this);
    if (!m_running.load(std::memory_order_relaxed))
        return;
    worker.begin();
    exec();
}

}  // namespace tovira
