// The user's road through the window, in both layouts: signed in through the
// sign-in page (or with a stored token) against the fake panel, the real
// engine running the stand-in core and the stand-in system-proxy commands.
// Connect with the power button, see the connection's sheet (compact layout),
// disconnect, see the ended session's sheet take the corrected figures, close
// the window: no core is left and the system proxy is off.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/Clock.h"
#include "app/RootApp.h"
#include "engine/FakeCommands.h"
#include "engine/ProcessIds.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "engine/XrayEngine.h"
#include "panel/PanelClient.h"
#include "support/QmlWindow.h"
#include "support/TestSupport.h"
#include "ui/kit/SheetHost.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

using namespace tovira;
using namespace std::chrono_literals;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::QmlWindow;

namespace {

constexpr double kTimeScale = 0.2;

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class TestShellRoad : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<test::TempSettings> m_settings;
    std::unique_ptr<FakeCommands> m_commands;
    FakePanel m_panel;
    std::unique_ptr<QmlWindow> m_view;

    AppState& state() { return AppState::instance(); }
    QString engineState() { return state().connectionEngine().status().state(); }
    qint64 corePid()
    {
        return static_cast<XrayEngine&>(state().connectionEngine()).coreProcessId();
    }

    QList<qint64> startedCores() const
    {
        QList<qint64> pids;
        static const QRegularExpression start(QStringLiteral("^start pid=(\\d+)"));
        const QString log = readFile(m_home.filePath(QStringLiteral("core.log")));
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (const auto match = start.match(line); match.hasMatch())
                pids.append(match.captured(1).toLongLong());
        }
        return pids;
    }

    bool proxyOff() const
    {
        return m_commands->gsettings(QStringLiteral("org.gnome.system.proxy mode")) ==
               QLatin1String("'none'");
    }

    QQuickItem* item(const char* name) const { return m_view->item(QString::fromLatin1(name)); }

    void open(int width, const StartPage& page = QmlWindow::mainShellPage())
    {
        m_view = std::make_unique<QmlWindow>(QSize(width, 860));
        QVERIFY2(m_view->loadRootWindow(page), qPrintable(m_view->errors()));
    }

    void waitForAccount()
    {
        QTRY_VERIFY(state().subscription.has_value());
        QTRY_VERIFY(!state().accountLoading);
        QTRY_VERIFY(state().selectedNode().has_value());
    }

    // Signs in through the sign-in page as a user would.
    void signIn()
    {
        test::await(panelClient().setAuthToken(std::nullopt));
        open(420, StartPage{});
        for (const auto& [field, text] : {std::pair("emailFieldInput", "user@example.com"),
                                          std::pair("passwordFieldInput", "secret12")}) {
            clickWhenReady(field);
            QTRY_VERIFY(item(field)->hasActiveFocus());
            m_view->typeText(QString::fromLatin1(text));
        }
        clickWhenReady("submitButton");
        QTRY_VERIFY(panelClient().authToken().has_value());
    }

    // Clicks the item once it can take the click.
    void clickWhenReady(const QByteArray& name)
    {
        QQuickItem* target = nullptr;
        QTRY_VERIFY((target = item(name.constData())));
        QVERIFY2(m_view->waitUntilClickable(target), name.constData());
        m_view->click(target);
    }

    QObject* openSheet() const
    {
        const auto objects = m_view->window()->findChildren<QObject*>();
        for (QObject* object : objects) {
            if (object->inherits("QQuickPopup") && object->property("reveal").isValid())
                return object;
        }
        return nullptr;
    }

    void addPanelDownload(qint64 bytes)
    {
        const QString path = FakePanel::apiPath(QStringLiteral("/user/getSubscribe"));
        const auto answer = m_panel.answer(path);
        QVERIFY(answer);
        QJsonObject body = QJsonDocument::fromJson(answer->body).object();
        QJsonObject data = body.value(QStringLiteral("data")).toObject();
        data[QStringLiteral("d")] = data.value(QStringLiteral("d")).toInteger() + bytes;
        body[QStringLiteral("data")] = data;
        m_panel.setAnswer(path, FakeAnswer::json(body));
    }

    QQuickItem* powerButton() const { return item("powerButton"); }

    void verifyNoCoreAndProxyOff()
    {
        QTRY_COMPARE(corePid(), 0);
        for (const qint64 pid : startedCores())
            QTRY_VERIFY2(!processRunsExecutable(pid, xrayExePath()), "a core was left running");
        QVERIFY(!systemProxyActive());
        QTRY_VERIFY(proxyOff());
    }

private slots:
    void initTestCase()
    {
        test::installQmlWarningTrap();
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("TOVIRA_XRAY_DIR",
                (qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/xray-core")).toUtf8());
        qputenv("TOVIRA_FAKE_CORE_LOG", m_home.filePath(QStringLiteral("core.log")).toUtf8());
        ProxyHttpOverrides::install();
        Clock::instance().setTimeScale(kTimeScale);
        m_settings = std::make_unique<test::TempSettings>();
        m_commands = std::make_unique<FakeCommands>();
        QVERIFY(m_panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", m_panel.baseAddress().toUtf8());
        // Outside the mainland: no alternative routes to probe first.
        state().systemLocaleName = QStringLiteral("en_US");
        state().homeCode = QStringLiteral("US");
    }

    void init() { test::await(panelClient().setAuthToken(QStringLiteral("token-1"))); }

    void cleanup()
    {
        if (m_view && m_view->window() && engineState() != QLatin1String("DISCONNECTED")) {
            state().stopRequested = true;
            test::await(state().connectionEngine().disconnect());
        }
        m_view.reset();
        verifyNoCoreAndProxyOff();
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void connectDisconnectAndClose_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("signingIn");
        QTest::addColumn<QByteArray>("power");
        QTest::newRow("narrow, signing in") << 420 << true << QByteArray("powerButton");
        QTest::newRow("wide, signed in") << 1180 << false << QByteArray("overviewPowerButton");
    }

    void connectDisconnectAndClose()
    {
        QFETCH(int, width);
        QFETCH(bool, signingIn);
        QFETCH(QByteArray, power);
        const qsizetype coresBefore = startedCores().size();
        if (signingIn)
            signIn();
        else
            open(width);
        waitForAccount();
        QCOMPARE(state().mainTab(), 0);
        clickWhenReady(power);
        QTRY_COMPARE_WITH_TIMEOUT(engineState(), QStringLiteral("CONNECTED"), 15000);
        QTRY_VERIFY(systemProxyActive());
        QQuickItem* tab = item("bottomTab4");
        if (tab && tab->isVisible()) {
            // The compact home page shows the connection's details.
            QTRY_VERIFY(item("connectedSheet"));
            QCOMPARE(SheetHost::instance().openCount(), 1);
            // A tap on the sheet's close while the sheet slides over the tab
            // bar closes the sheet and reaches nothing beneath it.
            QObject* sheet = openSheet();
            QVERIFY(sheet);
            QTRY_COMPARE(sheet->property("reveal").toReal(), 1.0);
            sheet->setProperty("reveal", 0.19);
            QQuickItem* close = item("sheetClose");
            QTRY_VERIFY(
                tab->mapRectToScene(tab->boundingRect())
                    .contains(close->mapToScene(QPointF(close->width(), close->height()) / 2)));
            m_view->click(close);
        }
        // The overview page opens only the ended session's summary.
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
        QCOMPARE(state().mainTab(), 0);
        // The panel counted more download during the session than the rates showed.
        addPanelDownload(64 << 20);
        clickWhenReady(power);
        QTRY_COMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QTRY_VERIFY(item("disconnectedSheet"));
        QQuickItem* ended = item("disconnectedSheet");
        QVERIFY(ended);
        // The corrected copy replaces the figures in place: still one sheet.
        const auto firstRecord = state().sessionRecord();
        QTRY_VERIFY_WITH_TIMEOUT(!(state().sessionRecord() == firstRecord),
                                 Clock::instance().scaledMs(3s) + 3000);
        QCOMPARE(SheetHost::instance().openCount(), 1);
        QCOMPARE(item("disconnectedSheet"), ended);

        // Closing the window stops everything.
        m_view->window()->close();
        QTRY_VERIFY(RootApp::instance() == nullptr || RootApp::instance()->exitApproved());
        verifyNoCoreAndProxyOff();
        QCOMPARE(startedCores().size(), coresBefore + 1);
    }

    void doubleClickMakesOneSession()
    {
        const qsizetype before = startedCores().size();
        open(420);
        waitForAccount();
        clickWhenReady("powerButton");
        m_view->click(powerButton());
        QTRY_COMPARE_WITH_TIMEOUT(engineState(), QStringLiteral("CONNECTED"), 15000);
        QTest::qWait(300);
        QCOMPARE(engineState(), QStringLiteral("CONNECTED"));
        QCOMPARE(startedCores().size(), before + 1);
    }
};

QTEST_MAIN(TestShellRoad)
#include "tst_shellroad.moc"
