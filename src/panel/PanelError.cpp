#include "panel/PanelError.h"

namespace tovira {

PanelError::PanelError(QString text, bool expired)
    : message(std::move(text)), sessionExpired(expired), m_what(message.toUtf8())
{
}

QString userFailureText(const std::exception_ptr& error, const QString& fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const PanelError& panelError) {
        return panelError.message;
    } catch (...) {
    }
    return fallback;
}

}  // namespace tovira
