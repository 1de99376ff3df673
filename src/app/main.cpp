#include "app/AppState.h"
#include "app/ExitSignals.h"
#include "app/FirstFrameProbe.h"
#include "app/HeapArenas.h"
#include "app/ImageAtlas.h"
#include "app/RootApp.h"
#include "app/SingleInstance.h"
#include "app/StartRoutes.h"
#include "app/Startup.h"
#include "app/Translator.h"
#include "app/WindowBuffers.h"
#include "app/base/BuildConfig.h"
#include "app/base/DemoMode.h"
#include "app/base/SettingsStore.h"
#include "engine/ProcessRunner.h"
#include "engine/ProxyHttpOverrides.h"
#include "panel/AccountService.h"
#include "panel/PanelClient.h"
#include "ui/kit/IdleFrameProbe.h"
#include "ui/kit/KitFonts.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(ToviraPlugin)

namespace {

using namespace std::chrono_literals;

// How long an end the toolkit forces may spend putting the system proxy back.
constexpr auto kForcedExitLimit = 3000ms;

// The route the host names at start: `--route /nodes`.
std::optional<QString> hostRoute(const QGuiApplication& app)
{
    QCommandLineParser parser;
    const QCommandLineOption route(QStringLiteral("route"),
                                   QStringLiteral("Initial page in demo mode, e.g. /nodes."),
                                   QStringLiteral("route"));
    parser.addOption(route);
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(route))
        return std::nullopt;
    return parser.value(route);
}

// A logout's SIGTERM or a Ctrl+C takes the window's exit road; one that
// comes before the window is up takes it as soon as the window is.
class ExitRoad {
public:
    void ask()
    {
        if (m_shownRoot)
            m_shownRoot->requestExit();
        else
            m_asked = true;
    }
    void show(tovira::RootApp* root)
    {
        m_shownRoot = root;
        if (root && m_asked)
            root->requestExit();
    }

private:
    tovira::RootApp* m_shownRoot = nullptr;
    bool m_asked = false;
};

void nameApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("Tovira"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tovira"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TOVIRA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tovira"));  // its menu entry and icon
}

// Demo mode starts on the route the host names, signed in when the route's
// page needs it.
void startDemoRoute(const std::optional<QString>& route, tovira::PanelClient& client)
{
    using namespace tovira;
    // The route may carry a query (for example "/home?home=MY"); the
    // table matches its path. Without `--route` the host names "/".
    if (route)
        setLaunchAddress(*route);
    setInitialRoute(hostRouteName(route));
    // Demo sign-in stores the marker token without any request.
    if (demoSignInFor(*initialRoute()) && !isSignedIn(client))
        QCoro::waitFor(login(build::demoEmail(), build::demoPassword()));
}

// A system proxy of ours that a crash left pointing at a dead port, and
// that crash's core, go before any page shows, signed in or not.
void prepareEngine(tovira::AppState& state)
{
    using namespace tovira;
    QCoro::waitFor(state.prepareEngine());
    // An end the toolkit forces (the display gone) skips the code after the
    // event loop: the same last step then runs on the way out, in bounded time.
    runOnForcedExit([&state] {
        if (!QCoreApplication::instance())
            return;  // ended through main's own return: its last step has run
        ProcessRunner::runBlockingFor(kForcedExitLimit);
        QCoro::waitFor(state.finishExit());
    });
}

// What the shown window answers besides its pages: a second launch, and the
// figures the host asks for.
void connectShownWindow(QQmlApplicationEngine& engine, tovira::SingleInstance& singleInstance)
{
    using namespace tovira;
    QObject::connect(&singleInstance, &SingleInstance::showRequested, &engine,
                     [&engine] { bringToFront(engine); });
    reportFirstFrameIfAsked(engine);
    reportIdleFramesIfAsked(engine);
    reportTabsMemoryIfAsked(engine);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tovira;

    boundHeapArenas();
    // The toolkit's binding to the window. The system bars' style has no
    // visible effect on a desktop.
    QGuiApplication app(argc, argv);
    nameApplication();
    // A second launch only brings the running copy's window to the front: it
    // ends here, before any clean-up could touch that copy's core or proxy.
    SingleInstance singleInstance;
    if (!singleInstance.claim())
        return 0;
    loadKitFonts();
    sizeImageAtlas();
    leaveOutDepthAndStencil();
    const auto route = hostRoute(app);

    ExitRoad exitRoad;
    routeExitSignals([&exitRoad] { exitRoad.ask(); });

    // Every HTTP client made from here on follows the tunnel while connected.
    ProxyHttpOverrides::install();

    loadAppLanguage();
    installAppTranslator();

    auto& client = panelClient();
    QCoro::waitFor(loadAuthToken(client));
    if (isDemoMode())
        startDemoRoute(route, client);
    auto& state = AppState::instance();
    prepareEngine(state);

    const auto firstPage = startPageForRoute(initialRoute(), isSignedIn(client));
    applyStartRouteEffects(firstPage);
    RootApp root(firstPage);
    QQmlApplicationEngine engine;
    if (!root.show(engine))
        return 1;
    connectShownWindow(engine, singleInstance);
    exitRoad.show(&root);
    const int code = QGuiApplication::exec();
    exitRoad.show(nullptr);
    // However the loop ended (the window, its exit limit passed, a signal),
    // no core outlives the program and the system proxy is off.
    QCoro::waitFor(state.finishExit());
    return code;
}
