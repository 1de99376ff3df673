#include "app/BuildConfig.h"
#include "app/DemoMode.h"
#include "app/FirstFrameProbe.h"
#include "app/RootApp.h"
#include "app/SettingsStore.h"
#include "app/StartRoutes.h"
#include "app/Startup.h"
#include "app/Translator.h"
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

}  // namespace

int main(int argc, char** argv)
{
    using namespace tovira;

    // The toolkit's binding to the window. The system bars' style has no
    // visible effect on a desktop.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tovira"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tovira"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TOVIRA_VERSION));
    loadKitFonts();
    const auto route = hostRoute(app);

    // Every HTTP client made from here on follows the tunnel while connected.
    ProxyHttpOverrides::install();

    loadAppLanguage();
    installAppTranslator();

    auto& client = panelClient();
    QCoro::waitFor(loadAuthToken(client));

    if (isDemoMode()) {
        // The route may carry a query (for example "/home?home=MY"); the
        // table matches its path. Without `--route` the host names "/".
        if (route)
            setLaunchAddress(*route);
        setInitialRoute(hostRouteName(route));
        // Demo sign-in stores the marker token without any request.
        if (demoSignInFor(*initialRoute()) && !isSignedIn(client))
            QCoro::waitFor(login(build::demoEmail(), build::demoPassword()));
    }

    const auto firstPage = startPageForRoute(initialRoute(), isSignedIn(client));
    applyStartRouteEffects(firstPage);
    RootApp root(firstPage);
    QQmlApplicationEngine engine;
    if (!root.show(engine))
        return 1;
    reportFirstFrameIfAsked(engine);
    reportIdleFramesIfAsked(engine);
    return app.exec();
}
