/*
 * Loads the root window and carries its title, first page and exit handshake between C++ and QML.
 * The object must be constructed before QML first asks for the singleton, because create hands out
 * that existing instance. show connects the language signal before loading the window, and an exit
 * request runs a coroutine that closes the windows once the handler approves.
 */
#include "app/RootApp.h"

#include "app/AppState.h"
#include "app/Startup.h"
#include "app/base/Localisation.h"

#include <QJSEngine>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QWindow>

namespace tovira {
namespace {
RootApp* g_instance = nullptr;
}

RootApp::RootApp(StartPage firstPage, QObject* parent)
    : QObject(parent), m_page(std::move(firstPage))
{
    g_instance = this;
}

RootApp::~RootApp()
{
    disposeRootAppState();
    // An instance built later has already replaced the pointer and must keep it.
    if (g_instance == this)
        g_instance = nullptr;
}

RootApp* RootApp::instance()
{
    return g_instance;
}

RootApp* RootApp::create(QQmlEngine*, QJSEngine*)
{
    // The engine would otherwise own the singleton and delete it, although C++ code created it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

bool RootApp::show(QQmlApplicationEngine& engine)
{
    m_engine = &engine;
    initRootAppState();
    // The module's QML files live in folders of their own (ui/kit, ui/shell, ...);
    // `import Tovira` finds them through the module's resource path.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tovira/ui/shell/RootWindow.qml")));
    // No root object after loading means the window's QML failed to load, and the caller gets
    // false.
    return !engine.rootObjects().isEmpty();
}

QString RootApp::title() const
{
    return productTitle();
}

QString RootApp::firstPage() const
{
    switch (m_page.kind) {
        case StartPageKind::SignIn:
            return QStringLiteral("signIn");
        case StartPageKind::SpeedTest:
            return QStringLiteral("speedTest");
        case StartPageKind::MainShell:
            return QStringLiteral("mainShell");
        case StartPageKind::Settings:
            return QStringLiteral("settings");
    }
    return QStringLiteral("signIn");
}

void RootApp::initRootAppState()
{
    m_languageConnection = connect(&languageNotifier(), &LanguageNotifier::changed, this,
                                   &RootApp::rebuildForLanguage);
    // A handler put in before show is kept; the default is used only when none is set.
    if (!m_exitHandler)
        m_exitHandler = [] {
            return AppState::instance().onExitRequested();
        };
}

void RootApp::disposeRootAppState()
{
    disconnect(m_languageConnection);
}

void RootApp::rebuildForLanguage()
{
    // Every qsTr binding is evaluated again; C++ texts follow their own
    // change signals.
    if (m_engine)
        m_engine->retranslate();
    emit titleChanged();
}

void RootApp::requestExit()
{
    // Repeated close requests are dropped while an answer is pending and after approval, so the
    // handler is not run twice at once.
    if (m_exitRunning || m_exitApproved || !m_exitHandler)
        return;
    m_exitRunning = true;
    runExitHandler();
}

QCoro::Task<> RootApp::runExitHandler()
{
    // The object can be destroyed while the coroutine waits for the answer, so no member may be
    // touched after the wait until this pointer is checked.
    QPointer<RootApp> self(this);
    const QString answer = co_await m_exitHandler();
    if (!self)
        co_return;
    // Cleared for every answer, so after a refusal the next close request asks again.
    m_exitRunning = false;
    if (answer != QLatin1String("exit"))
        co_return;
    // Approval is set and signalled before the windows are closed, since closing raises a new
    // close request that must now be let through.
    m_exitApproved = true;
    emit exitApprovedChanged();
    if (!m_engine)
        co_return;
    for (QObject* root : m_engine->rootObjects()) {
        if (auto* window = qobject_cast<QWindow*>(root))
            window->close();
    }
}

}  // namespace tovira
