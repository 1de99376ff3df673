#pragma once

#include "app/StartRoutes.h"

#include <QtQmlIntegration/qqmlintegration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tovira {

class AppState;
struct LockedNode;

// The locked node named `name`, else the first locked node; none without any.
std::optional<LockedNode> firstOfLockedNodes(const QList<LockedNode>& locked,
                                             const std::optional<QString>& name = std::nullopt);

// The window is wide enough for the side bar and the overview page.
inline constexpr qreal kDesktopWidth = 900;
// Pages of the wide layout are centred at most this wide.
inline constexpr qreal kPageMaxWidth = 820;
bool isDesktopWidth(qreal windowWidth);
qreal constrainedPageWidth(qreal available);

// The main shell's state: the start-up sequence after sign-in, the return to
// the sign-in page when the panel session expires, and the update check when
// the application comes back to the foreground. It lives as long as the shell
// is shown.
class MainShellState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tovira::MainTab::Tab startTab READ startTab CONSTANT)

public:
    // The options of the route that shows the shell.
    explicit MainShellState(QObject* parent = nullptr);
    MainShellState(AppState& state, MainShellOptions options, QObject* parent = nullptr);
    ~MainShellState() override;

    MainTab::Tab startTab() const { return m_options.startTab; }
    const MainShellOptions& options() const { return m_options; }

    // Sets the start tab, starts listening and runs startShell once.
    Q_INVOKABLE void initMainShellState();
    QCoro::Task<> startShell();
    void redirectOnSessionExpiry();
    void onAppLifecycleChange(Qt::ApplicationState state);

    // Still the window's shown route: set up, not torn down, and no route
    // has replaced it since (the shell's items may outlive their route for a
    // moment, until the window drops them).
    bool isShown() const;

    Q_INVOKABLE bool isDesktopWidth(qreal windowWidth) const
    {
        return tovira::isDesktopWidth(windowWidth);
    }
    Q_INVOKABLE qreal constrainPage(qreal available) const
    {
        return constrainedPageWidth(available);
    }
    // Tab choices: the bottom bar's plays a selection click when the tab changes.
    Q_INVOKABLE void selectTabFromBar(tovira::MainTab::Tab tab);
    Q_INVOKABLE void selectTabFromSideBar(tovira::MainTab::Tab tab);

signals:
    void startShellFinished();

private:
    void disposeMainShellState();

    QPointer<AppState> m_state;
    MainShellOptions m_options;
    bool m_initialised = false;
    bool m_disposed = false;
    int m_routeGeneration = -1;
    Qt::ApplicationState m_lifecycle = Qt::ApplicationActive;
    QMetaObject::Connection m_stateListener;
    QMetaObject::Connection m_lifecycleListener;
};

}  // namespace tovira
