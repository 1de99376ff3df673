/*
 * Turns engine status updates into two rate lists that grow and clear together. onStatus() edits
 * the lists first and then calls notify(), which emits changed() only if m_held agrees.
 */
#include "ui/home/RateHistory.h"

#include "app/AppState.h"
#include "engine/ConnectionEngine.h"
#include "engine/ConnectionStatus.h"

namespace tovira {

namespace {

void appendCapped(QList<double>& history, double value)
{
    history.append(value);
    if (history.size() > RateHistory::kCapacity)
        history.removeFirst();
}

}  // namespace

RateHistory::RateHistory(QObject* parent)
    : RateHistory(AppState::instance().connectionEngine(), parent)
{
}

RateHistory::RateHistory(ConnectionEngine& engine, QObject* parent) : QObject(parent)
{
    connect(&engine, &ConnectionEngine::statusChanged, this, &RateHistory::onStatus);
}

void RateHistory::onStatus(const ConnectionStatus& status)
{
    if (status.state() == QLatin1String("CONNECTED")) {
        // The elapsed text serves as the clock tick, so repeated statuses within one second do not
        // add samples.
        if (m_lastElapsed == status.elapsed())
            return;
        m_lastElapsed = status.elapsed();
        // A missing rate is stored as 0, which keeps both lists the same length.
        appendCapped(m_up, double(status.upRate().value_or(0)));
        appendCapped(m_down, double(status.downRate().value_or(0)));
        // The check on m_up alone covers both lists, and it keeps repeated unconnected statuses
        // from notifying again.
        notify();
    } else if (!m_up.isEmpty()) {
        m_up.clear();
        m_down.clear();
        notify();
    }
}

void RateHistory::setLive(bool live)
{
    if (m_held.setLive(live, [this] { emit changed(); }))
        emit liveChanged();
}

void RateHistory::notify()
{
    if (m_held.tell())
        emit changed();
}

}  // namespace tovira
