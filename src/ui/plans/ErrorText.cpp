#include "ui/plans/ErrorText.h"

#include "app/Localisation.h"
#include "panel/PanelError.h"

#include <exception>

namespace tovira {

QString currentErrorText()
{
    try {
        throw;
    } catch (const PanelError& error) {
        return error.message;
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return translate(QStringLiteral("操作失败，请稍后重试"));
}

QString currentErrorTextOr(const QString& fallback)
{
    try {
        throw;
    } catch (const PanelError& error) {
        return error.message;
    } catch (...) {
    }
    return fallback;
}

bool currentErrorIsPanelError()
{
    try {
        throw;
    } catch (const PanelError&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace tovira
