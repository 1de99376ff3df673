/*
 * Drives the toast and the sheets of a real root window and checks what appears in its item tree.
 * Each test gets a new window, but ToastCenter and SheetHost are reached through instance() and
 * outlive it, so their state is shared between tests. The toast test therefore has to run first:
 * it expects a serial of 0. Sheets are opened from C++, from a coroutine and from QML, and closed
 * through their handle, the Escape key or the content's own signal.
 */
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetHost.h"
#include "ui/kit/ToastCenter.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace tovira;

// The root window's toast and sheet hosts, driven as pages use them.
class TestKitHosts : public QObject {
    Q_OBJECT

    test::TempSettings m_settings;
    std::unique_ptr<test::QmlWindow> m_view;

    // The name becomes the objectName by which a test finds the content, and label is there to
    // receive a property passed to open(). The caller owns the component, which uses the window's
    // engine and so has to be gone before cleanup() drops the window.
    std::unique_ptr<QQmlComponent> sheetContent(const char* name, int height)
    {
        auto component = std::make_unique<QQmlComponent>(&m_view->engine());
        // The arg() calls fill the placeholders in order: "firstSheet" and 300 give that
        // objectName and an implicitHeight of 300. The URL is not loaded; it is the base for
        // relative paths and the name shown in errors.
        component->setData(QStringLiteral("import QtQuick\nRectangle { objectName: \"%1\"; "
                                          "implicitHeight: %2; color: \"#FF0000\"; "
                                          "property string label: \"\" }")
                               .arg(QLatin1String(name))
                               .arg(height)
                               .toUtf8(),
                           QUrl(QStringLiteral("qrc:/qt/qml/Tovira/tests/Sheet.qml")));
        return component;
    }

private slots:
    void init()
    {
        // The sheet tests count on the height of 700: it is the bottom edge they compare with, and
        // half of it is the 350 of the capped sheet.
        m_view = std::make_unique<test::QmlWindow>(QSize(800, 700));
        QVERIFY2(m_view->loadRootWindow(), qPrintable(m_view->errors()));
    }

    void cleanup()
    {
        // The window goes before the warning check, so that the check also comes after the
        // teardown of its QML.
        m_view.reset();
        ToastCenter::instance().hide();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    // The first test of the process: no message has been shown yet.
    void toastIsReplacedByTheNext()
    {
        // The window builds its toast for the first message, which fades in
        // like every later one.
        QCOMPARE(ToastCenter::instance().serial(), 0);
        QVERIFY(!m_view->item(QStringLiteral("toast")));
        showToast(QStringLiteral("第一条"));
        QQuickItem* toast = m_view->item(QStringLiteral("toast"));
        QVERIFY(toast);
        QVERIFY(toast->opacity() < 1.0);
        QTRY_COMPARE(toast->opacity(), 1.0);
        QQuickItem* text = m_view->item(QStringLiteral("toastText"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("第一条"));
        TOVIRA_COMPARE_COLOR(m_view->pixel(toast, {6, toast->height() / 2}),
                             QColor(0x1B, 0x24, 0x40));

        showToast(QStringLiteral("second message"));
        // Compared without waiting: the new text has to be there when showToast() returns, in the
        // same item and without a second fade.
        QCOMPARE(text->property("text").toString(), QStringLiteral("second message"));
        QCOMPARE(toast->opacity(), 1.0);
        QCOMPARE(m_view->item(QStringLiteral("toast")), toast);
    }

    void sheetHandleClosesExactlyItsOwnSheet()
    {
        auto first = sheetContent("firstSheet", 300);
        auto second = sheetContent("secondSheet", 200);
        // A QPointer turns null when its handle is deleted, so the test can watch the release
        // without touching a dead object.
        QPointer<SheetHandle> a = SheetHost::instance().open(first.get(), {}, {{"label", "a"}});
        QPointer<SheetHandle> b = SheetHost::instance().open(second.get(), {}, {});
        QTRY_VERIFY(m_view->item(QStringLiteral("firstSheet")));
        QTRY_VERIFY(m_view->item(QStringLiteral("secondSheet")));
        QCOMPARE(m_view->item(QStringLiteral("firstSheet"))->property("label").toString(),
                 QStringLiteral("a"));
        QCOMPARE(SheetHost::instance().openCount(), 2);

        // Both spies are in place before close(), so a signal sent during the call is counted too.
        QSignalSpy aClosed(a.data(), &SheetHandle::closed);
        QSignalSpy bClosed(b.data(), &SheetHandle::closed);
        a->close();
        QTRY_COMPARE(aClosed.count(), 1);
        QTRY_VERIFY(!m_view->item(QStringLiteral("firstSheet")));
        QVERIFY(m_view->item(QStringLiteral("secondSheet")));
        QCOMPARE(bClosed.count(), 0);
        QTRY_VERIFY(!a);  // released once its sheet is gone

        // A sheet sits at the bottom edge, sized by its content.
        QQuickItem* content = m_view->item(QStringLiteral("secondSheet"));
        // The content's lower edge in scene coordinates: with a height of 200 it settles at 700
        // when the top is at 500.
        QTRY_COMPARE(content->mapToScene({0, content->height()}).y(), 700.0);
        QCOMPARE(content->height(), 200.0);

        // Escape closes the sheet on top.
        m_view->key(Qt::Key_Escape);
        QTRY_COMPARE(bClosed.count(), 1);
        QCOMPARE(SheetHost::instance().openCount(), 0);
    }

    void sheetHeightIsCappedByTheCaller()
    {
        auto tall = sheetContent("tallSheet", 2000);
        SheetHandle::Look look;
        look.maxHeightRatio = 0.5;
        QPointer<SheetHandle> handle = SheetHost::instance().open(tall.get(), {}, {}, look);
        QTRY_VERIFY(m_view->item(QStringLiteral("tallSheet")));
        QQuickItem* content = m_view->item(QStringLiteral("tallSheet"));
        // The cap shows on the content's parent: 0.5 of 700 is 350, although the content asks for
        // 2000.
        QTRY_COMPARE(content->parentItem()->height(), 350.0);
        handle->close();
        QTRY_VERIFY(!handle);
    }

    void unlockSheetIsAwaitedUntilClosed()
    {
        bool done = false;
        // The lambda needs a name because its capture lives in the closure, not in the coroutine's
        // frame. Called as a temporary, it would leave done dangling when the coroutine resumes.
        auto waiting = [&done]() -> QCoro::Task<> {
            co_await showUnlockSheet(QStringLiteral("<b>香港 01</b>"));
            done = true;
        };
        auto task = waiting();
        QQuickItem* holder = nullptr;
        // The assignment is part of the condition, so every poll looks the holder up again until
        // it exists and has a child.
        QTRY_VERIFY((holder = m_view->item(QStringLiteral("sheetContent"))) &&
                    !holder->childItems().isEmpty());
        QCOMPARE(holder->childItems().constFirst()->property("nodeName").toString(),
                 QStringLiteral("<b>香港 01</b>"));
        QVERIFY(!done);
        // The unlock sheet's own close request ends it.
        QMetaObject::invokeMethod(holder->childItems().constFirst(), "closeRequested");
        QTRY_VERIFY(done);
    }

    void qmlAwaitsTheUnlockSheet()
    {
        QQmlComponent component(&m_view->engine());
        component.setData(R"(
            import QtQuick
            import Tovira
            QtObject {
                property bool done: false
                function open() { Kit.showUnlockSheet("日本 02").then(() => done = true) }
                function openPlain(c) { return Kit.openSheet(c, {}, {maxHeightRatio: 0.3}) }
            })",
                          QUrl(QStringLiteral("qrc:/qt/qml/Tovira/tests/Caller.qml")));
        std::unique_ptr<QObject> caller(component.create());
        QVERIFY2(caller, qPrintable(component.errorString()));
        QVERIFY(QMetaObject::invokeMethod(caller.get(), "open"));
        // Escape has to wait for the open sheet; pressed earlier it would have nothing to close.
        QTRY_COMPARE(SheetHost::instance().openCount(), 1);
        m_view->key(Qt::Key_Escape);
        QTRY_VERIFY(caller->property("done").toBool());

        auto content = sheetContent("fromQml", 100);
        QVariant handle;
        // Untyped QML functions take and return QVariant, so invokeMethod() only finds openPlain
        // when both the argument and the result are passed as one.
        QVERIFY(QMetaObject::invokeMethod(caller.get(), "openPlain", Q_RETURN_ARG(QVariant, handle),
                                          Q_ARG(QVariant, QVariant::fromValue(content.get()))));
        auto* sheet = qvariant_cast<SheetHandle*>(handle);
        QVERIFY(sheet);
        QCOMPARE(sheet->maxHeightRatio(), 0.3);
        QTRY_VERIFY(m_view->item(QStringLiteral("fromQml")));
        sheet->close();
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
    }
};

QTEST_MAIN(TestKitHosts)
#include "tst_kit_hosts.moc"
