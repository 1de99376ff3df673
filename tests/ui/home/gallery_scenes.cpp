// Renders the demo program's window with one sheet or dialog open, for the
// review gallery (tools/gallery.sh):
//   gallery_scenes <scene> <width>x<height> <hans|hant|en> <out.png>
// Scenes: disconnected, region-picker, node-picker, protocol-picker,
// payment-wait, update.
#include "app/AppState.h"
#include "app/StartRoutes.h"
#include "app/Translator.h"
#include "app/base/BuildConfig.h"
#include "app/base/Localisation.h"
#include "panel/AccountService.h"
#include "panel/UpdateCheck.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/home/HomeActions.h"
#include "ui/home/RegionEntry.h"
#include "ui/plans/PaymentWaitViewModel.h"
#include "ui/settings/UpdateDialogHost.h"
#include "ui/settings/UpdateDialogModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

#include <cstdio>

using namespace tovira;
using namespace std::chrono_literals;

namespace {

// The shown tab-0 page's actions: the page's own child, not the window's
// (a page built by a Loader is not in the window's object tree).
HomeActions* homeActions(test::QmlWindow& view)
{
    for (const QString& name : {QStringLiteral("homePage"), QStringLiteral("overviewPage")}) {
        QQuickItem* page = view.item(name);
        if (!page || !page->isVisible())
            continue;
        if (auto* actions = page->findChild<HomeActions*>();
            actions && !actions->places().isEmpty())
            return actions;
    }
    return nullptr;
}

// Opens the scene's sheet or dialog over the window; false for an unknown scene.
bool openScene(const QString& scene, test::QmlWindow& view)
{
    QQuickWindow* window = view.window();
    if (scene == QLatin1String("disconnected")) {
        AppState::instance().setSessionRecord(
            SessionRecord::make({.live = false,
                                 .nodeName = QStringLiteral("🇯🇵 日本 东京 01"),
                                 .duration = 3720s,
                                 .averageLatency = 86,
                                 .upBytes = 150'000'000,
                                 .downBytes = 2'000'000'000}));
        return true;
    }
    if (scene == QLatin1String("region-picker") || scene == QLatin1String("node-picker")) {
        HomeActions* actions = homeActions(view);
        if (!actions)
            return false;
        const QVariantList places = actions->places();
        if (scene == QLatin1String("region-picker")) {
            actions->openRegionPicker(places);
            return true;
        }
        // A country with several nodes asks for one of them.
        for (const QVariant& place : places) {
            const RegionEntry entry = regionEntryFrom(place);
            if (entry.nodeCount > 1 && !entry.locked) {
                actions->pickRegion(place);
                return true;
            }
        }
        return false;
    }
    if (scene == QLatin1String("protocol-picker")) {
        // The row shows only with two transport classes; the picker itself
        // is opened the way the row opens it.
        QQuickItem* row = view.item(QStringLiteral("protocolRow"));
        if (!row)
            return false;
        QMetaObject::invokeMethod(row, "tapped");
        return true;
    }
    if (scene == QLatin1String("payment-wait")) {
        auto* wait = new PaymentWaitViewModel(
            QStringLiteral("2024061512345678"), QStringLiteral("USDT-TRC20 TQ9n…8Fz 15.00"),
            QStringLiteral("https://pay.example/checkout"), [](const QUrl&) { return true; },
            window);
        QQmlComponent component(
            &view.engine(),
            QUrl(QStringLiteral("qrc:/qt/qml/Tovira/ui/plans/PaymentWaitDialog.qml")));
        QObject* dialog = component.beginCreate(view.engine().rootContext());
        if (!dialog) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        dialog->setParent(window->contentItem());
        component.setInitialProperties(dialog,
                                       {{QStringLiteral("wait"), QVariant::fromValue(wait)}});
        component.completeCreate();
        QMetaObject::invokeMethod(dialog, "open");
        return true;
    }
    if (scene == QLatin1String("update")) {
        UpdateOffer offer;
        offer.manifest = {{QStringLiteral("version"), QStringLiteral("1.5.6")}};
        offer.build = 200012;
        offer.downloadUrl = QStringLiteral("https://d.example/setup.exe");
        offer.notes = QStringLiteral("· 连接更稳定\n· 节点列表打开更快");
        auto* dialog = new UpdateDialogModel(offer, &UpdateDialogHost::instance());
        emit UpdateDialogHost::instance().openRequested(dialog);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: gallery_scenes <scene> <width>x<height> <hans|hant|en> "
                     "<out.png>\n");
        return 2;
    }
    const QString scene = args.at(1);
    const QStringList size = args.at(2).split(QLatin1Char('x'));
    const QString lang = args.at(3);
    test::TempSettings settings;
    setAppLanguage(lang == QLatin1String("en")     ? AppLang::en
                   : lang == QLatin1String("hant") ? AppLang::hant
                                                   : AppLang::hans);
    installAppTranslator();

    // The demo program signed in (the demo's sign-in sends no request), on
    // its home tab.
    test::await(login(build::demoEmail(), build::demoPassword()));
    test::QmlWindow view(QSize(size.value(0).toInt(), size.value(1).toInt()));
    if (!view.loadRootWindow(startPageForRoute(QStringLiteral("/home"), true))) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors()));
        return 1;
    }
    if (!test::waitFor([] { return AppState::instance().subscription().has_value(); }))
        std::fprintf(stderr, "the demo account did not load\n");
    // A scene opens once what it shows has loaded (the places, the protocol row).
    if (!test::waitFor([&] { return openScene(scene, view); })) {
        std::fprintf(stderr, "scene %s could not be opened\n", qPrintable(scene));
        return 1;
    }
    // The sheet or dialog has slid in and settled.
    if (!view.waitUntilPopupsAtRest(true))
        std::fprintf(stderr, "scene %s did not come to rest\n", qPrintable(scene));
    return view.grab().save(args.at(4)) ? 0 : 1;
}
