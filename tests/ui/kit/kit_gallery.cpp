// Renders one QML view in a real window and saves it as a PNG, for the review
// gallery (tools/gallery.sh): kit_gallery <qml file> <width>x<height> <hans|hant|en> <out.png>
#include "app/Translator.h"
#include "app/base/Localisation.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/kit/ToastCenter.h"

#include <QGuiApplication>
#include <QQuickItem>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace tovira;
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr,
                     "usage: kit_gallery <qml file> <width>x<height> <hans|hant|en> <out.png>\n");
        return 2;
    }
    const QStringList size = args.at(2).split(QLatin1Char('x'));
    const QString lang = args.at(3);
    test::TempSettings settings;
    setAppLanguage(lang == QLatin1String("en")     ? AppLang::en
                   : lang == QLatin1String("hant") ? AppLang::hant
                                                   : AppLang::hans);
    installAppTranslator();

    test::QmlWindow view(QSize(size.value(0).toInt(), size.value(1).toInt()));
    if (!view.loadFile(QUrl::fromLocalFile(args.at(1)))) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors()));
        return 1;
    }
    // Entrances end before the picture: a sheet has slid in, the toast faded in.
    const auto toastShown = [&view] {
        const QQuickItem* text = view.item(QStringLiteral("toastText"));
        return !ToastCenter::instance().isShown() ||
               (text && text->parentItem() && text->parentItem()->opacity() >= 1.0);
    };
    if (!view.waitUntilPopupsAtRest() || !test::waitFor(toastShown))
        std::fprintf(stderr, "the view did not come to rest\n");
    return view.grab().save(args.at(4)) ? 0 : 1;
}
