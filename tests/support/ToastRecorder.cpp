/*
 * Follows the toast centre's change signal and keeps a text only when the serial is new. Starting
 * from the current serial leaves out a toast that was already up.
 */
#include "support/ToastRecorder.h"

#include "ui/kit/ToastCenter.h"

namespace tovira::test {

ToastRecorder::ToastRecorder() : m_lastSerial(ToastCenter::instance().serial())
{
    auto& toasts = ToastCenter::instance();
    connect(&toasts, &ToastCenter::changed, this, [this, &toasts] {
        if (toasts.isShown() && toasts.serial() != m_lastSerial) {
            m_lastSerial = toasts.serial();
            m_texts.append(toasts.text());
        }
    });
}

QString shownToast()
{
    const auto& toasts = ToastCenter::instance();
    return toasts.isShown() ? toasts.text() : QString();
}

}  // namespace tovira::test
