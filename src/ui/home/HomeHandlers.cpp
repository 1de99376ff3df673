/*
 * Carries out the choices made on the home pages as coroutines over the application state and
 * turns their outcome into a toast or a closed sheet. The QML methods pass the `AppState`
 * singleton on to the free functions and do not wait for the result. Work that follows a wait
 * first checks a guarding pointer, since the state or the sheet can be gone by then.
 */
#include "ui/home/HomeHandlers.h"

#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "ui/home/HomeFormat.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetOpeners.h"

#include <QJSEngine>

namespace tovira {
namespace {

void closeSheet(const QPointer<QObject>& sheet)
{
    // The pointer turns null when the sheet is destroyed, so a sheet that is already gone is
    // skipped.
    if (sheet)
        QMetaObject::invokeMethod(sheet, "close");
}

QCoro::Task<std::optional<QString>> pickRouteMode(AppState& state, RouteMode mode)
{
    QPointer<AppState> guard(&state);
    const auto error = co_await state.setRouteMode(mode);
    if (!guard)
        co_return std::nullopt;
    const QString text = routeModeToast(mode, error);
    showToast(text);
    co_return text;
}

RouteMode routeModeNamed(const QString& name)
{
    // Any name other than "global", an empty one included, means smart.
    return name == QLatin1String("global") ? RouteMode::global : RouteMode::smart;
}

}  // namespace

QString routeModeToast(RouteMode chosen, const std::optional<QString>& error)
{
    if (error)
        return *error;
    return chosen == RouteMode::global
               ? translate(QStringLiteral("已切换到全局模式：所有访问都走代理"))
               : translate(QStringLiteral("已切换到智能模式：国内网站直连，国外网站走代理"));
}

QCoro::Task<std::optional<QString>> pickRouteModeFromHome(AppState& state, RouteMode mode)
{
    // The selection click is a no-op on a desktop without haptics.
    co_return co_await pickRouteMode(state, mode);
}

QCoro::Task<std::optional<QString>> pickRouteModeFromOverview(AppState& state, RouteMode mode)
{
    co_return co_await pickRouteMode(state, mode);
}

// `key` and `picker` are taken by value: a reference to a caller's temporary could dangle once the
// coroutine is suspended.
QCoro::Task<> pickProtocol(AppState& state, QString key, QPointer<QObject> picker)
{
    co_await state.setProtocolPreference(std::move(key));
    closeSheet(picker);
}

QCoro::Task<std::optional<QString>> reconnectFromSheet(AppState& state, QPointer<QObject> sheet)
{
    closeSheet(sheet);
    QPointer<AppState> guard(&state);
    const auto error = co_await state.requestConnect();
    // No value is returned both on success and when the state went away during the wait, so
    // callers cannot tell the two apart.
    if (!guard || !error)
        co_return std::nullopt;
    showToast(*error);
    co_return error;
}

QCoro::Task<> refreshAccountShowingFailure(AppState& state)
{
    QPointer<AppState> guard(&state);
    co_await state.refreshAccount();
    // An expired sign-in leaves the window for the sign-in page instead.
    if (guard && state.loadError() && state.subscription() && !state.sessionExpired())
        showToast(*state.loadError());
}

HomeHandlers* HomeHandlers::create(QQmlEngine*, QJSEngine*)
{
    static HomeHandlers* instance = new HomeHandlers();
    // The static instance is handed out on every call, so a JS engine must not delete it as its
    // own.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void HomeHandlers::pickRouteModeFromHome(const QString& mode)
{
    // The qualification is needed: the plain name would find this member instead of the free
    // function. A QCoro task starts at once and runs on after its handle is dropped.
    tovira::pickRouteModeFromHome(AppState::instance(), routeModeNamed(mode));
}

void HomeHandlers::pickRouteModeFromOverview(const QString& mode)
{
    tovira::pickRouteModeFromOverview(AppState::instance(), routeModeNamed(mode));
}

void HomeHandlers::pickProtocol(const QString& key, QObject* picker)
{
    tovira::pickProtocol(AppState::instance(), key, picker);
}

void HomeHandlers::reconnectFromSheet(QObject* sheet)
{
    tovira::reconnectFromSheet(AppState::instance(), sheet);
}

}  // namespace tovira

namespace tovira {

void HomeHandlers::refreshAccount()
{
    refreshAccountShowingFailure(AppState::instance());
}

QString HomeHandlers::maskAddress(const QString& address) const
{
    return tovira::maskAddress(address);
}

void HomeHandlers::showSupportSheet()
{
    openSupportSheet();
}

}  // namespace tovira
