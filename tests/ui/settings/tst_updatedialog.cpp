// The update dialog's texts, its closing rules, the download with and without
// a browser, the presenter that opens it, and the support sheet's join.
#include "FakeUpdateManifests.h"
#include "ServiceTestSupport.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "support/TestSupport.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ToastCenter.h"
#include "ui/settings/SupportActions.h"
#include "ui/settings/UpdateDialogHost.h"
#include "ui/settings/UpdateDialogModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonObject>
#include <QtTest>

using namespace tovira;

namespace {

// Builds the offer each dialog test starts from. Only the forced flag must be given; the manifest
// and notes have defaults, and the build number and download address are the same in every offer,
// so tests can compare opened or copied addresses with that one literal.
UpdateOffer offer(bool forced, QJsonObject manifest = {{"version", "1.5.6"}},
                  QString notes = QString())
{
    UpdateOffer value;
    value.manifest = std::move(manifest);
    value.build = 200012;
    value.downloadUrl = QStringLiteral("https://d.example/setup.exe");
    value.notes = std::move(notes);
    value.forced = forced;
    return value;
}

}  // namespace

// The members record what the replaced openers and exit action were asked to do, and the two flags
// choose what the openers report back. init() sets them afresh before each test function and each
// data row, so counts start from zero every time.
class TestUpdateDialog : public QObject {
    Q_OBJECT

    QList<QUrl> m_opened;
    QList<QUrl> m_appOpened;
    bool m_browserWorks = true;
    bool m_appWorks = true;
    // Counts runs of the exit action; the test process itself keeps running, so a test can still
    // check state after the program would have ended.
    int m_exits = 0;

private slots:
    void init()
    {
        setAppLanguage(AppLang::hans);
        // Shrinks the program's waits to a hundredth, so a 1000 ms wait would take 10 ms.
        // hostPresentsAndWaitsForTheDialog() sets it back to 1.0 for itself.
        Clock::instance().setTimeScale(0.01);
        m_opened.clear();
        m_appOpened.clear();
        m_browserWorks = m_appWorks = true;
        m_exits = 0;
        // The address is recorded before the result is returned, so an attempt that fails still
        // shows up in m_opened.
        setExternalUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return m_browserWorks;
        });
        setSupportAppLinkOpener([this](const QUrl& url) {
            m_appOpened.append(url);
            return m_appWorks;
        });
        setUpdateExitAction([this]() -> QCoro::Task<> {
            ++m_exits;
            co_return;
        });
        // The toast centre and clipboard are shared by the whole process. Without clearing them, a
        // text left by one test could satisfy or break the next one's checks, such as those that
        // expect an empty clipboard.
        ToastCenter::instance().hide();
        QGuiApplication::clipboard()->clear();
    }
    // The replaced functions capture this object, so they are taken out again after each test,
    // including an exit action that a test installed over the one from init().
    void cleanup()
    {
        setExternalUrlOpener({});
        setSupportAppLinkOpener({});
        setUpdateExitAction({});
        Clock::instance().setTimeScale(1.0);
    }

    void texts_data()
    {
        QTest::addColumn<QJsonObject>("manifest");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString how = QStringLiteral(
            "点「立即更新」会用浏览器下载新的安装包，安装时会自动覆盖旧版本，账号和设置都会保留。");
        QTest::newRow("optional with notes")
            << QJsonObject{{"version", "1.5.6"}} << "更快" << false << "发现新版本 1.5.6"
            << "更快\n\n" + how;
        QTest::newRow("empty notes")
            << QJsonObject{{"version", "1.5.6"}} << "" << false << "发现新版本 1.5.6"
            << "修复问题，提升稳定性。\n\n" + how;
        // A manifest without a version leaves the title's prefix with its trailing space and
        // nothing after it.
        QTest::newRow("no version") << QJsonObject{} << "" << false << "发现新版本 "
                                    << "修复问题，提升稳定性。\n\n" + how;
        // The version is a JSON number here, not a string, and must still appear as "2". A forced
        // offer also adds a closing paragraph to the body.
        QTest::newRow("forced") << QJsonObject{{"version", 2}} << "" << true << "发现新版本 2"
                                << "修复问题，提升稳定性。\n\n" + how +
                                       "\n\n这是必须的更新，不更新无法继续使用。";
    }
    void texts()
    {
        QFETCH(QJsonObject, manifest);
        QFETCH(QString, notes);
        QFETCH(bool, forced);
        QFETCH(QString, title);
        QFETCH(QString, body);
        const UpdateOffer value = offer(forced, manifest, notes);
        QCOMPARE(updateDialogTitle(value), title);
        QCOMPARE(updateDialogBody(value), body);
    }

    void optionalDialogCloses()
    {
        UpdateDialogModel later(offer(false));
        QSignalSpy closed(&later, &UpdateDialogModel::closed);
        later.later();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!later.isOpen());

        // requestClose() returns whether the dialog agreed to close: true for an optional offer,
        // false for a forced one.
        UpdateDialogModel outside(offer(false));
        QVERIFY(outside.requestClose());
        QVERIFY(!outside.isOpen());

        UpdateDialogModel download(offer(false));
        test::await(download.download());
        QCOMPARE(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://d.example/setup.exe"))});
        QVERIFY(!download.isOpen());
        // Downloading an optional update closes the dialog but leaves the program running.
        QCOMPARE(m_exits, 0);
    }

    void forcedDialogRefusesToClose()
    {
        UpdateDialogModel dialog(offer(true));
        QVERIFY(!dialog.requestClose());
        // On a forced dialog later() has no effect, so the dialog stays open and quit() is one of
        // the ways out.
        dialog.later();
        QVERIFY(dialog.isOpen());
        QCOMPARE(m_exits, 0);
        dialog.quit();
        QCOMPARE(m_exits, 1);
    }

    void forcedDownloadEndsTheProgram()
    {
        UpdateDialogModel dialog(offer(true));
        test::await(dialog.download());
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_exits, 1);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
    }

    void forcedDownloadWithoutBrowserCopiesTheAddressFirst()
    {
        m_browserWorks = false;
        UpdateDialogModel dialog(offer(true));
        QString clipboardAtExit;
        // Replaces the action from init() to read the clipboard at the moment of exit. Checking it
        // only after download() returned would not prove that the address was copied before the
        // program ended.
        setUpdateExitAction([&]() -> QCoro::Task<> {
            ++m_exits;
            clipboardAtExit = QGuiApplication::clipboard()->text();
            co_return;
        });
        test::await(dialog.download());
        QCOMPARE(m_exits, 1);
        QCOMPARE(clipboardAtExit, QStringLiteral("https://d.example/setup.exe"));
        QCOMPARE(ToastCenter::instance().text(), QStringLiteral("没能打开浏览器，已复制下载地址"));
    }

    void hostPresentsAndWaitsForTheDialog()
    {
        // The manifest's request runs within the program's own time-out: shrunk
        // to a hundredth it would be shorter than a loaded machine takes to
        // answer from the fake panel, and no dialog would come.
        Clock::instance().setTimeScale(1.0);
        test::PanelFixture fixture;
        // Clears what earlier checks left behind, so this check starts fresh; the same is done
        // before the second one.
        resetUpdateCheckState();
        UpdateDialogHost& host = UpdateDialogHost::instance();
        // Guarded pointers turn null if a dialog is destroyed, while the list's size still counts
        // every dialog that was requested.
        QList<QPointer<UpdateDialogModel>> opened;
        connect(&host, &UpdateDialogHost::openRequested, this,
                [&](UpdateDialogModel* dialog) { opened.append(dialog); });
        QObject view;
        host.attachView(&view);

        test::serveManifest(fixture.panel, test::FakeManifest::newer);
        // The task is kept rather than awaited at once, because it finishes only when its dialog
        // closes. QTRY_COMPARE runs the event loop until the dialog has been requested; later()
        // then lets the await complete.
        auto optional = checkForUpdate();
        QTRY_COMPARE(opened.size(), 1);
        QVERIFY(!opened.first()->forced());
        QVERIFY(updateCheckBusy());
        opened.first()->later();
        test::await(std::move(optional));
        QVERIFY(!updateCheckBusy());

        resetUpdateCheckState();
        test::serveManifest(fixture.panel, test::FakeManifest::forced);
        auto forced = checkForUpdate();
        QTRY_COMPARE(opened.size(), 2);
        QVERIFY(opened.last()->forced());
        QVERIFY(!opened.last()->requestClose());
        // Two dialogs have been requested by now, but the optional one left the host's list when
        // it closed, so only the forced one remains.
        QCOMPARE(host.openDialogs().size(), 1);
        QVERIFY(updateCheckBusy());
        // The window goes: the check does not wait for a dialog nobody can see.
        host.detachView(&view);
        test::await(std::move(forced));
        QVERIFY(!updateCheckBusy());
        QCOMPARE(host.openDialogs().size(), 0);
        // The host outlives this function, and the connected lambda refers to the local list, so
        // it must not stay connected after the return.
        disconnect(&host, &UpdateDialogHost::openRequested, this, nullptr);
    }

    void supportJoin_data()
    {
        QTest::addColumn<bool>("appWorks");
        QTest::addColumn<bool>("browserWorks");
        QTest::addColumn<QString>("reached");
        // The rows follow the order of fallback: the app link, then the web link in a browser,
        // then the clipboard.
        QTest::newRow("app") << true << true << "app";
        QTest::newRow("browser") << false << true << "web";
        QTest::newRow("neither") << false << false << "copied";
    }
    void supportJoin()
    {
        QFETCH(bool, appWorks);
        QFETCH(bool, browserWorks);
        QFETCH(QString, reached);
        m_appWorks = appWorks;
        m_browserWorks = browserWorks;
        QObject page;
        QCOMPARE(test::await(launchSupportChat(&page)), reached);
        QCOMPARE(m_appOpened, QList<QUrl>{supportGroupAppLink()});
        // The browser is tried only after the app link fails. In the "neither" row it is still
        // recorded once, although it reports failure.
        QCOMPARE(m_opened.size(), appWorks ? 0 : 1);
        if (reached == QLatin1String("copied")) {
            QCOMPARE(QGuiApplication::clipboard()->text(), supportGroupWebLink().toString());
            QCOMPARE(ToastCenter::instance().text(),
                     QStringLiteral("没能打开 Telegram，已复制群链接"));
        } else {
            QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        }
    }

    void supportLinks()
    {
        QVERIFY(supportGroupAppLink().toString().startsWith(QStringLiteral("tg://join?invite=")));
        QCOMPARE(supportGroupWebLink().scheme(), QStringLiteral("https"));
        // The opener set in init() would report success for any address, so the false result shows
        // that a file address is turned down before reaching it.
        QVERIFY(!openSupportAppLink(QUrl(QStringLiteral("file:///etc/passwd"))));
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
