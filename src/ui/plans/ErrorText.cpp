/*
 * Reads the exception being handled from the C++ runtime, so callers pass no exception object.
 */
#include "ui/plans/ErrorText.h"

#include "app/base/Localisation.h"
#include "panel/PanelError.h"

#include <exception>

namespace tovira {

QString currentErrorText()
{
    return currentErrorTextOr(translate(QStringLiteral("操作失败，请稍后重试")));
}

QString currentErrorTextOr(const QString& fallback)
{
    return userFailureText(std::current_exception(), fallback);
}

bool currentErrorIsPanelError()
{
    try {
        // Rethrows the current exception so the handlers can test its type; with none active,
        // std::terminate ends the program.
        throw;
    } catch (const PanelError&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace tovira
