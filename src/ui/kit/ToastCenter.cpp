/*
 * Holds one message and one single-shot timer: showing replaces the text and starts the countdown
 * again, and the timeout hides the toast.
 */
#include "ui/kit/ToastCenter.h"

#include "app/base/Clock.h"
#include "app/base/Localisation.h"

#include <QJSEngine>

namespace tovira {

ToastCenter::ToastCenter()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastCenter::hide);
}

ToastCenter& ToastCenter::instance()
{
    static auto* center = new ToastCenter;  // lives as long as the process
    return *center;
}

ToastCenter* ToastCenter::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void ToastCenter::show(const QString& message)
{
    m_text = translateServerMessage(message);
    m_shown = true;
    // Raised even when the same text comes again, which text and shown alone could not reveal.
    ++m_serial;
    Clock::instance().start(m_timer, duration);
    emit changed();
}

void ToastCenter::hide()
{
    m_timer.stop();
    if (!m_shown)
        return;
    // The text stays set after hiding; only the flag changes.
    m_shown = false;
    emit changed();
}

}  // namespace tovira
