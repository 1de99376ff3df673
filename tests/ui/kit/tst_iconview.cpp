/*
 * Checks the icon item as it appears on screen: one window with a row of icons is loaded before
 * the first test and shared by all of them, and pixelsOf() cuts each icon out of a grabbed frame.
 * Comparing such cut-outs shows colour, fallback and centring, while the render counter shows that
 * redrawing reuses finished images. Since the window is shared, a change made to an icon stays for
 * the tests that follow.
 */
#include "support/TestSupport.h"
#include "ui/kit/IconSet.h"
#include "ui/kit/IconView.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Pulls in the statically linked plugin, so that the import of Tovira in the probe below can be
// resolved.
Q_IMPORT_QML_PLUGIN(ToviraPlugin)

using namespace tovira;
using namespace Qt::StringLiterals;

namespace {

const QColor background(0xFF0B1020);

}  // namespace

// Icons in a shown window, read back from its frames.
class IconViewTest : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Declared after the engine, so that it is destroyed before the engine its content came from.
    std::unique_ptr<QQuickWindow> m_window;

    QQuickItem* icon(const char* name) const
    {
        return m_window->findChild<QQuickItem*>(QLatin1String(name));
    }

    // The frame's pixels under an item, in its own coordinates.
    QImage pixelsOf(QQuickItem* item) const
    {
        // Takes a fresh frame on each call, so a property set just before is already drawn in the
        // result.
        const QImage frame = m_window->grabWindow();
        const QPointF origin = item->mapToScene({0, 0});
        return frame.copy(QRect(origin.toPoint(), item->size().toSize()));
    }

private slots:
    void initTestCase()
    {
        // Installed before the QML is loaded, so that warnings from loading count as well.
        test::installQmlWarningTrap();
        m_engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&m_engine);
        component.setData(R"(
            import QtQuick
            import Tovira
            Window {
                width: 320; height: 120; visible: true; color: "#0B1020"
                Row {
                    x: 10; y: 10; spacing: 10
                    IconView { objectName: "bolt"; name: "bolt"; size: 48; color: "#34E1C4" }
                    IconView { objectName: "info"; name: "info"; size: 48; color: "#FFC857"; strokeWidth: 2 }
                    IconView { objectName: "unknown"; name: "Home"; size: 48; color: "#FFC857"; strokeWidth: 2 }
                    IconView { objectName: "star"; name: "star"; size: 48; color: "#FFC857" }
                    IconView { objectName: "wide"; name: "check"; size: 20; width: 48; height: 48 }
                }
            })",
                          QUrl::fromLocalFile(u"IconProbe.qml"_s));
        // The window shows itself through its visible property; only the wait for its exposure is
        // left to do.
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), test::kHangMs));
    }

    void cleanupTestCase()
    {
        // The window goes first, so that warnings raised while it is torn down are still caught by
        // the check.
        m_window.reset();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void takesItsSize()
    {
        QCOMPARE(icon("bolt")->size(), QSizeF(48, 48));
        // The icon's size is independent of the item's: 20 stays 20 although the item is 48 wide
        // and high.
        QCOMPARE(icon("wide")->property("size").toReal(), 20.0);
    }

    void filledIconShowsItsColour()
    {
        const QImage pixels = pixelsOf(icon("bolt"));
        // The bolt's middle, (12, 13) of its grid.
        QCOMPARE(QColor(pixels.pixel(24, 26)), QColor(0xFF34E1C4));
        QCOMPARE(QColor(pixels.pixel(2, 2)), background);
    }

    void unknownNameShowsTheFallback()
    {
        // Both icons have the same size, colour and stroke, so only the name could make them
        // differ.
        QCOMPARE(pixelsOf(icon("unknown")), pixelsOf(icon("info")));
        QVERIFY(pixelsOf(icon("info")) != pixelsOf(icon("star")));
    }

    void iconIsCentredInALargerItem()
    {
        const QImage pixels = pixelsOf(icon("wide"));
        // The 20-pixel icon sits in the middle 14..34; the rim stays background.
        for (int i = 0; i < 48; ++i) {
            // The icon starts at (48 - 20) / 2 = 14, so row 2 and column 2 must be free of it
            // along their whole length.
            QCOMPARE(QColor(pixels.pixel(i, 2)), background);
            QCOMPARE(QColor(pixels.pixel(2, i)), background);
        }
    }

    void redrawsUseTheCache()
    {
        QQuickItem* item = icon("star");
        item->setProperty("color", QColor(0xFF4C8DFF));
        // Grabbing the frame draws the star in its new colour, so that variant is rendered before
        // the baseline is read.
        QTRY_VERIFY(QColor(pixelsOf(item).pixel(24, 5)) != background);
        const int before = iconRenderCount();
        // Switching back and forth, moving and re-creating never renders SVG again.
        for (const QRgb color : {0xFFFFC857u, 0xFF4C8DFFu, 0xFFFFC857u}) {
            item->setProperty("color", QColor::fromRgba(color));
            // The grab forces a redraw for each colour; without it the changes could collapse into
            // the last one.
            pixelsOf(item);
        }
        item->setX(item->x() + 1);
        // A new item with the same name, size and colour, and the stroke left at its default as in
        // the probe, must find the images already made.
        auto* copy = new IconView(m_window->contentItem());
        copy->setName(u"star"_s);
        copy->setIconSize(48);
        copy->setColor(QColor(0xFF4C8DFF));
        pixelsOf(copy);
        QCOMPARE(iconRenderCount(), before);
        delete copy;
    }
};

// Has its own main() because the backend has to be chosen before the first window is created.
int main(int argc, char** argv)
{
    // Without a display the scene graph's software renderer draws the window.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // Created after the application, so that the engine inside it is destroyed before the
    // application is.
    IconViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iconview.moc"
