/*
 * Holds a panel failure as text and as UTF-8 bytes, and sorts captured exceptions by rethrowing
 * them and catching by type.
 */
#include "panel/PanelError.h"

#include "app/base/Localisation.h"

namespace tovira {

// m_what is made from message, since text has already been moved from; this relies on message
// being declared before m_what.
PanelError::PanelError(QString text, bool expired)
    : message(std::move(text)), sessionExpired(expired), m_what(message.toUtf8())
{
}

QString userFailureText(const std::exception_ptr& error, const std::optional<QString>& fallback)
{
    try {
        // The pointer must hold an exception: rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const PanelError& panelError) {
        return panelError.message;
    } catch (...) {
        // Anything else is told with the fallback below.
    }
    return fallback ? *fallback : translate(QStringLiteral("操作失败，请稍后重试"));
}

bool isPanelError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PanelError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isSessionExpiry(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PanelError& panelError) {
        return panelError.sessionExpired;
    } catch (...) {
        return false;
    }
}

}  // namespace tovira
