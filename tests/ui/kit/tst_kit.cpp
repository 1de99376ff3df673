#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/WebAddress.h"
#include "support/TestSupport.h"
#include "ui/kit/CursorBlink.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ToastCenter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QtTest>

#include <memory>

using namespace tovira;

// The kit's operations without a window: the toast, the clipboard and the one
// opener of outside addresses.
class TestKit : public QObject {
    Q_OBJECT

    test::TempSettings m_settings;

private slots:
    void cleanup()
    {
        setExternalUrlOpener({});
        ToastCenter::instance().hide();
        Clock::instance().setTimeScale(1.0);
    }

    // A focused field's cursor blinks, then stays lit once left alone, so the
    // window stops drawing; typing makes it blink again, and a field without
    // the focus shows none.
    void cursorBlinksThenStaysLit()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(40);
        CursorBlink blink;
        blink.setLimitMs(200);
        QVERIFY(!blink.shown());

        QSignalSpy shown(&blink, &CursorBlink::shownChanged);
        blink.setActive(true);
        QVERIFY(blink.shown());
        QVERIFY(blink.blinking());
        QTRY_VERIFY(!blink.blinking());
        QVERIFY(blink.shown());
        QVERIFY2(shown.count() >= 4, "it went on and off while blinking");
        shown.clear();
        QTest::qWait(60);  // two more flash periods: nothing changes now
        QCOMPARE(shown.count(), 0);

        // An edit makes it blink again: off and on, until it stays lit. The
        // spy sees every change, however briefly the cursor was off.
        blink.restart();
        QVERIFY(blink.blinking());
        QTRY_VERIFY(!blink.blinking());
        QVERIFY(blink.shown());
        QVERIFY2(shown.count() >= 2, "it went off and on again");

        blink.setActive(false);
        QVERIFY(!blink.shown());
        QVERIFY(!blink.blinking());
        blink.restart();  // a field without the focus draws no cursor
        QVERIFY(!blink.shown());

        // A system that asks for a steady cursor gets one.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        blink.setActive(true);
        QVERIFY(blink.shown());
        QVERIFY(!blink.blinking());
    }

    void webAddressCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://example.com/download" << true;
        QTest::newRow("http with port") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.com" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("relative") << "/download" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("other handler") << "ms-settings:network" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("space in host") << "https://exa mple.com" << false;
    }

    void webAddressCheck()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(isWebAddress(address), accepted);
    }

    void openerSeesOnlyWebAddresses()
    {
        QList<QUrl> opened;
        setExternalUrlOpener([&opened](const QUrl& url) {
            opened.append(url);
            return true;
        });
        QVERIFY(openExternalUrl(QUrl(QStringLiteral("https://example.com/pay?id=1"))));
        QVERIFY(!openExternalUrl(QUrl(QStringLiteral("file:///tmp/x"))));
        QVERIFY(!openExternalUrl(QUrl(QStringLiteral("mailto:someone@example.com"))));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/pay?id=1"))});

        // The opener's own failure is the answer.
        setExternalUrlOpener([](const QUrl&) { return false; });
        QVERIFY(!openExternalUrl(QUrl(QStringLiteral("https://example.com"))));
    }

    void nextToastReplacesTheOneOnScreen()
    {
        auto& toast = ToastCenter::instance();
        QSignalSpy changes(&toast, &ToastCenter::changed);
        showToast(QStringLiteral("first"));
        QTest::qWait(50);
        showToast(QStringLiteral("second"));
        QVERIFY(toast.isShown());
        QCOMPARE(toast.text(), QStringLiteral("second"));
        QCOMPARE(changes.count(), 2);
        // The second message gets its own full four seconds.
        QVERIFY2(toast.remainingMs() > 3900, qPrintable(QString::number(toast.remainingMs())));
    }

    void toastHidesAfterItsTime()
    {
        Clock::instance().setTimeScale(0.01);
        auto& toast = ToastCenter::instance();
        showToast(QStringLiteral("short"));
        QVERIFY(toast.isShown());
        QTRY_VERIFY(!toast.isShown());
    }

    void toastTranslatesServerMessages()
    {
        setAppLanguage(AppLang::en);
        showToast(QStringLiteral("操作成功"));
        const QString shown = ToastCenter::instance().text();
        setAppLanguage(AppLang::hans);
        QCOMPARE(shown, QStringLiteral("Done"));
        // An unknown message is shown unchanged.
        showToast(QStringLiteral("<b>x</b> 未知"));
        QCOMPARE(ToastCenter::instance().text(), QStringLiteral("<b>x</b> 未知"));
    }

    void copyShowsTheToastOnlyForAPageStillThere()
    {
        auto page = std::make_unique<QObject>();
        test::await(
            copyToClipboard(page.get(), QStringLiteral("vless://a"), QStringLiteral("已复制")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vless://a"));
        QCOMPARE(ToastCenter::instance().text(), QStringLiteral("已复制"));

        ToastCenter::instance().hide();
        QPointer<QObject> gone = new QObject;
        delete gone.data();
        test::await(copyToClipboard(gone, QStringLiteral("second"), QStringLiteral("已复制")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("second"));
        QVERIFY(!ToastCenter::instance().isShown());
    }
};

QTEST_MAIN(TestKit)
#include "tst_kit.moc"
