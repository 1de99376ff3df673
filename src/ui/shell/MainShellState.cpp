/*
 * Runs the main window's shell from its start to its replacement by the sign-in route.
 * initMainShellState hooks up the listeners and queues startShell, which loads settings, refreshes
 * the account, starts the update check and then either connects or opens the unlock sheet. Each
 * wait in that sequence can outlast the shell, so isShown and the guarded pointers are tested
 * again before it goes on. Session expiry disposes the shell, which cannot be started again
 * afterwards.
 */
#include "ui/shell/MainShellState.h"

#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/base/QuietFailure.h"
#include "panel/UpdateCheck.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetOpeners.h"
#include "ui/shell/ShellRoutes.h"

#include <QGuiApplication>

namespace tovira {
namespace {

// Together 20 waits of 200 ms, so the start waits about 4 seconds at most for a named node.
constexpr int kUnlockWaits = 20;
constexpr std::chrono::milliseconds kUnlockWait{200};

bool hasLockedNamed(const QList<LockedNode>& locked, const QString& name)
{
    return std::any_of(locked.cbegin(), locked.cend(),
                       [&name](const LockedNode& node) { return node.name == name; });
}

}  // namespace

// With nodes A and B locked, the name B gives B, while the name C or no name gives A. Only an
// empty list gives nothing.
std::optional<LockedNode> firstOfLockedNodes(const QList<LockedNode>& locked,
                                             const std::optional<QString>& name)
{
    if (locked.isEmpty())
        return std::nullopt;
    if (name) {
        for (const LockedNode& node : locked) {
            if (node.name == *name)
                return node;
        }
    }
    return locked.first();
}

bool isDesktopWidth(qreal windowWidth)
{
    return windowWidth >= kDesktopWidth;
}

qreal constrainedPageWidth(qreal available)
{
    // A window narrower than the limit gives the page all its width; a wider one stops at
    // kPageMaxWidth.
    return std::min(available, kPageMaxWidth);
}

MainShellState::MainShellState(QObject* parent)
    : MainShellState(AppState::instance(), ShellRoutes::instance().shellOptions(), parent)
{
    // Made by the window's shell: its first tab is chosen before the pages
    // bind to it, so the first page shows without a tab switch.
    m_state->setMainTab(m_options.startTab);
}

MainShellState::MainShellState(AppState& state, MainShellOptions options, QObject* parent)
    : QObject(parent), m_state(&state), m_options(std::move(options))
{
}

MainShellState::~MainShellState()
{
    // Harmless after an earlier disposal: disconnecting a connection that is already cut does
    // nothing.
    disposeMainShellState();
}

void MainShellState::initMainShellState()
{
    if (m_initialised || !m_state)
        return;
    m_initialised = true;
    // Remembered so that isShown can tell when the routes have moved on to another generation.
    m_routeGeneration = ShellRoutes::instance().generation();
    // The constructor that takes a state does not choose the tab, so it is set here for that case.
    m_state->setMainTab(m_options.startTab);
    m_stateListener =
        connect(m_state, &AppState::changed, this, &MainShellState::redirectOnSessionExpiry);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Starts from the real state, so that a repeated Active signal is not mistaken for a
        // return to the program.
        m_lifecycle = QGuiApplication::applicationState();
        m_lifecycleListener = connect(app, &QGuiApplication::applicationStateChanged, this,
                                      &MainShellState::onAppLifecycleChange);
    }
    // On the next turn of the event loop, so that the window's sheet view and
    // dialog hosts are in place before the start may open the unlock sheet.
    QMetaObject::invokeMethod(
        this, [this] { startShell(); }, Qt::QueuedConnection);
}

bool MainShellState::isShown() const
{
    return m_initialised && !m_disposed &&
           m_routeGeneration == ShellRoutes::instance().generation();
}

void MainShellState::disposeMainShellState()
{
    m_disposed = true;
    disconnect(m_stateListener);
    disconnect(m_lifecycleListener);
}

void MainShellState::onAppLifecycleChange(Qt::ApplicationState state)
{
    // Only a change into Active counts: Inactive to Active checks for an update, Active to Active
    // does not. The new state is recorded even when the shell is no longer shown.
    const bool resumed = state == Qt::ApplicationActive && m_lifecycle != Qt::ApplicationActive;
    m_lifecycle = state;
    if (resumed && isShown())
        maybeCheckForUpdate(this);
}

void MainShellState::redirectOnSessionExpiry()
{
    if (!m_state || !m_state->sessionExpired() || !isShown())
        return;
    // The flag belongs to the shared state, so it is cleared before the sign-in route is built.
    // Disposing comes before that too: changes made while building can no longer reach this
    // listener.
    m_state->clearSessionExpiry();
    disposeMainShellState();
    ShellRoutes::instance().buildSignInRoute();
}

void MainShellState::selectTabFromBar(MainTab::Tab tab)
{
    if (!m_state || tab == m_state->mainTab())
        return;
    // The selection click is a no-op on a desktop without haptics.
    m_state->setMainTab(tab);
}

void MainShellState::selectTabFromSideBar(MainTab::Tab tab)
{
    if (m_state)
        m_state->setMainTab(tab);
}

QCoro::Task<> MainShellState::startShell()
{
    // Shell and state are guarded separately, because the state is not owned by the shell and
    // either may go during a wait.
    QPointer<MainShellState> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    co_await state->loadSettings();
    if (!self || !state || !isShown())
        co_return;
    co_await state->refreshAccount();
    if (!self || !state || !isShown())
        co_return;
    if (m_options.startMessage)
        showToast(*m_options.startMessage);
    // Not awaited, so an open update dialog does not hold up the connect or the unlock sheet.
    checkForUpdate(self.data());

    // Copied into the frame because the options are still read after requestConnect, when the
    // shell may have gone.
    const MainShellOptions options = m_options;
    // A requested unlock with no locked nodes falls back to the ordinary start, including its
    // delay and connect.
    if (!options.unlockOnStart || state->lockedNodes().isEmpty()) {
        if (options.startDelay.count() > 0) {
            const bool slept = co_await Clock::instance().sleep(options.startDelay);
            if (!slept || !self || !state || !isShown())
                co_return;
        }
        if (options.connectOnStart || state->autoConnect()) {
            if (state->connectionEngine().status().state() != kStateConnected) {
                const auto refusal = co_await state->requestConnect();
                // A refusal of the setting's own connect stays silent.
                if (refusal && !options.connectOnStart)
                    ignoreQuietFailure(QuietFailure::connectAtStart);
                else if (refusal && self && self->isShown())
                    showToast(*refusal);
            }
        }
    } else {
        for (int wait = 0; wait < kUnlockWaits; ++wait) {
            // Tested before each sleep, so a node already listed, or a start without a name, costs
            // no wait. If the name never turns up, the first locked node is used instead.
            if (!options.unlockNodeName ||
                hasLockedNamed(state->lockedNodes(), *options.unlockNodeName))
                break;
            const bool slept = co_await Clock::instance().sleep(kUnlockWait);
            if (!slept || !self || !state || !isShown())
                co_return;
        }
        if (!isShown())
            co_return;
        // The list can have become empty during the waits; then no sheet opens.
        if (const auto node = firstOfLockedNodes(state->lockedNodes(), options.unlockNodeName))
            openUnlockSheetFor(node->name);
    }
    // Reached only when the sequence ran to its end; the early returns above do not emit it.
    if (self)
        emit startShellFinished();
}

}  // namespace tovira
