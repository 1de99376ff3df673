#include "ui/kit/CursorBlink.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace tovira {

CursorBlink::CursorBlink(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &CursorBlink::onTick);
}

void CursorBlink::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    emit activeChanged();
    if (active)
        restart();
    else {
        stop();
        setShown(false);
    }
}

void CursorBlink::setLimitMs(int ms)
{
    if (ms == m_limitMs)
        return;
    m_limitMs = ms;
    emit limitMsChanged();
}

void CursorBlink::restart()
{
    if (!m_active)
        return;
    setShown(true);
    m_blinkedMs = 0;
    // A flash time of 0 means the system wants a cursor that does not blink.
    const int half = QGuiApplication::styleHints()->cursorFlashTime() / 2;
    if (half <= 0 || m_limitMs <= 0) {
        stop();
        return;
    }
    const bool was = m_timer.isActive();
    m_timer.start(half);
    if (!was)
        emit blinkingChanged();
}

void CursorBlink::onTick()
{
    m_blinkedMs += m_timer.interval();
    if (m_blinkedMs >= m_limitMs) {
        stop();
        setShown(true);
        return;
    }
    setShown(!m_shown);
}

void CursorBlink::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void CursorBlink::stop()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit blinkingChanged();
}

}  // namespace tovira
