#pragma once

#include "app/base/RouteMode.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tovira {

class AppState;

// The toast after a route-mode choice: the setter's error text, else the
// confirmation naming the chosen mode (also when it was already in force).
QString routeModeToast(RouteMode chosen, const std::optional<QString>& error);

// The choices the home pages and the settings page share. Each answers the
// toast it showed, or none.
QCoro::Task<std::optional<QString>> pickRouteModeFromHome(AppState& state, RouteMode mode);
QCoro::Task<std::optional<QString>> pickRouteModeFromOverview(AppState& state, RouteMode mode);
// Sets the protocol preference, then closes `picker` (a sheet handle) while it
// is still open.
QCoro::Task<> pickProtocol(AppState& state, QString key, QPointer<QObject> picker);
// Closes `sheet` (a sheet handle), connects, toasts the refusal.
QCoro::Task<std::optional<QString>> reconnectFromSheet(AppState& state, QPointer<QObject> sheet);
// Reloads the account and toasts a failure that the notice card does not show
// (one that kept the loaded subscription).
QCoro::Task<> refreshAccountShowingFailure(AppState& state);

// The same handlers for QML. Sheet handles are the kit's: `close()` closes
// exactly that sheet.
class HomeHandlers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static HomeHandlers* create(QQmlEngine*, QJSEngine*);

    // Modes by name: "smart" or "global".
    Q_INVOKABLE void pickRouteModeFromHome(const QString& mode);
    Q_INVOKABLE void pickRouteModeFromOverview(const QString& mode);
    Q_INVOKABLE void pickProtocol(const QString& key, QObject* picker);
    Q_INVOKABLE void reconnectFromSheet(QObject* sheet);
    // Pull-to-refresh and the notice cards.
    Q_INVOKABLE void refreshAccount();
    Q_INVOKABLE QString maskAddress(const QString& address) const;
    // The support sheet, once a build carries one.
    Q_INVOKABLE void showSupportSheet();

private:
    // Not default-constructible from outside, so that QML takes the one
    // instance from `create` instead of making a second one.
    HomeHandlers() = default;
};

}  // namespace tovira
