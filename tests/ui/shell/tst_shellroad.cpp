// The user's road through the window, in both layouts: signed in through the
// sign-in page (or with a stored token) against the fake panel, the real
// engine running the stand-in core and the stand-in system-proxy commands.
// Connect with the power button, see the connection's sheet (compact layout),
// disconnect, see the ended session's sheet take the corrected figures, close
// the window: no core is left and the system proxy is off.
#include "FakePanel.h"
#include "app/AppState.h"
#include "app/RootApp.h"
#include "app/base/Clock.h"
#include "app/base/RouteMode.h"
#include "engine/FakeCommands.h"
#include "engine/ProcessIds.h"
#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"
#include "engine/XrayEngine.h"
#include "panel/PanelClient.h"
#include "support/AppStateSeed.h"
#include "support/QmlWindow.h"
#include "support/ShellTestBed.h"
#include "support/TestSupport.h"
#include "ui/kit/SheetHost.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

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

// A page on 127.0.0.1 and a GET of it through the core's HTTP inbound.
class LocalPage {
public:
    static QByteArray body() { return QByteArray("carried by the core ").repeated(200); }
    bool listen()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->peek(4096).contains("\r\n\r\n"))
                    return;
                socket->readAll();
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body().size()) +
                    "\r\nConnection: close\r\n\r\n" + body());
                socket->disconnectFromHost();
            });
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QByteArray fetchThroughCore()
    {
        QTcpSocket socket;
        socket.setProxy(QNetworkProxy::NoProxy);
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] {
            socket.write(QStringLiteral("GET http://127.0.0.1:%1/page HTTP/1.1\r\n"
                                        "Host: 127.0.0.1:%1\r\nConnection: close\r\n\r\n")
                             .arg(m_server.serverPort())
                             .toLatin1());
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                         [&] { answer += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, 17891);
        QTest::qWaitFor([&] { return answer.endsWith(body()); }, test::kHangMs);
        return answer;
    }

private:
    QTcpServer m_server;
};

}  // namespace

class TestShellRoad : public QObject {
    Q_OBJECT

    test::ShellTestBed m_bed;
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
        const QString log = readFile(m_bed.coreLog());
        for (const QString& line : log.split(QLatin1Char('\n'))) {
            if (const auto match = start.match(line); match.hasMatch())
                pids.append(match.captured(1).toLongLong());
        }
        return pids;
    }

    bool proxyOff() const
    {
        return m_bed.commands->gsettings(QStringLiteral("org.gnome.system.proxy mode")) ==
               QLatin1String("'none'");
    }

    QQuickItem* item(const char* name) const { return m_view->item(QString::fromLatin1(name)); }

    void open(int width, const StartPage& page = QmlWindow::mainShellPage())
    {
        m_view = std::make_unique<QmlWindow>(QSize(width, 860));
        QVERIFY2(m_view->loadRootWindow(page), qPrintable(m_view->errors()));
    }

    void resize(int width)
    {
        m_view->window()->resize(width, m_view->window()->height());
        QTRY_COMPARE(m_view->window()->width(), width);
        QTRY_VERIFY(item(width >= 900 ? "wideLayout" : "narrowLayout"));
    }

    void waitForAccount()
    {
        QTRY_VERIFY(state().subscription().has_value());
        QTRY_VERIFY(!state().accountLoading());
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
        const auto answer = m_bed.panel.answer(path);
        QVERIFY(answer);
        QJsonObject body = QJsonDocument::fromJson(answer->body).object();
        QJsonObject data = body.value(QStringLiteral("data")).toObject();
        data[QStringLiteral("d")] = data.value(QStringLiteral("d")).toInteger() + bytes;
        body[QStringLiteral("data")] = data;
        m_bed.panel.setAnswer(path, FakeAnswer::json(body));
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
        QVERIFY(m_bed.setUp(test::ShellTestBed::Core::standIn));
        Clock::instance().setTimeScale(kTimeScale);
        // Outside the mainland: no alternative routes to probe first.
        test::seed(state()).systemLocaleName = QStringLiteral("en_US");
        test::seed(state()).homeCode = QStringLiteral("US");
    }

    void init() { test::await(panelClient().setAuthToken(QStringLiteral("token-1"))); }

    void cleanup()
    {
        if (m_view && m_view->window() && engineState() != QLatin1String("DISCONNECTED")) {
            test::seed(state()).stopRequested = true;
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
        QCOMPARE(state().mainTab(), MainTab::Home);
        clickWhenReady(power);
        QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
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
        QCOMPARE(state().mainTab(), MainTab::Home);
        // The panel counted more download during the session than the rates showed.
        addPanelDownload(64 << 20);
        clickWhenReady(power);
        QTRY_COMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QTRY_VERIFY(item("disconnectedSheet"));
        QQuickItem* ended = item("disconnectedSheet");
        QVERIFY(ended);
        // The corrected copy replaces the figures in place: still one sheet.
        const auto firstRecord = state().sessionRecord();
        QTRY_VERIFY(!(state().sessionRecord() == firstRecord));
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
        QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
        QTest::qWait(300);
        QCOMPARE(engineState(), QStringLiteral("CONNECTED"));
        QCOMPARE(startedCores().size(), before + 1);
    }

    // The result sheets follow the user: a connect opens the details on the
    // compact layout wherever the user is, a resize keeps an open summary, a
    // connection that comes back closes its summary, and the reconnect of a
    // changed setting opens nothing.
    void resultSheetsFollowTheUser_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("connect before home was shown") << QStringLiteral("unbuiltHome");
        QTest::newRow("resize with the details open") << QStringLiteral("resize");
        QTest::newRow("core lost and reconnected") << QStringLiteral("autoReconnect");
        QTest::newRow("setting changed while connected") << QStringLiteral("setting");
    }
    void resultSheetsFollowTheUser()
    {
        QFETCH(QString, road);
        const bool wide = road == QLatin1String("autoReconnect");
        StartPage page = QmlWindow::mainShellPage();
        if (road == QLatin1String("unbuiltHome"))
            page.shell.startTab = MainTab::Nodes;
        open(wide ? 1180 : 420, page);
        waitForAccount();
        if (road == QLatin1String("unbuiltHome")) {
            QTRY_VERIFY(item("nodesPage"));
            QVERIFY(!item("homePage"));
            QVERIFY(!test::await(state().requestConnect()));
            QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
            QTRY_VERIFY(item("connectedSheet"));
            return;
        }
        clickWhenReady(wide ? "overviewPowerButton" : "powerButton");
        QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
        if (road == QLatin1String("setting")) {
            QTRY_VERIFY(item("connectedSheet"));
            m_view->key(Qt::Key_Escape);
            QTRY_COMPARE(SheetHost::instance().openCount(), 0);
            clickWhenReady("bottomTab4");
            clickWhenReady("settingsMenuRow");
            QTRY_VERIFY(item("settingsPage"));
            const auto before = state().sessionRecord();
            QVERIFY(!test::await(state().setRouteMode(RouteMode::global)));
            QTRY_VERIFY(!(state().sessionRecord() == before));
            QVERIFY(state().sessionRecord()->live());
            QCOMPARE(engineState(), QStringLiteral("CONNECTED"));
            QCOMPARE(SheetHost::instance().openCount(), 0);
            return;
        }
        if (road == QLatin1String("resize")) {
            QTRY_VERIFY(item("connectedSheet"));
            const auto handles = SheetHost::instance().findChildren<SheetHandle*>();
            QCOMPARE(handles.size(), 1);
            QSignalSpy closing(handles.first(), &SheetHandle::closeRequested);
            // The layout swaps at once; a sheet of the old page is asked to close then.
            resize(1180);
            QCOMPARE(closing.size(), 0);
            QVERIFY(handles.first()->isOpen());
            QVERIFY(item("connectedSheet"));
            return;
        }
        // The core goes away by itself; the program connects again.
        const qint64 core = corePid();
        QVERIFY(core > 0);
        ::kill(pid_t(core), SIGKILL);
        QTRY_VERIFY(item("disconnectedSheet"));
        QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
    }

    // Signing out while connected ends the session and its sheet quietly.
    void signOutWhileConnected()
    {
        open(420);
        waitForAccount();
        clickWhenReady("powerButton");
        QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
        QTRY_VERIFY(item("connectedSheet"));
        m_view->key(Qt::Key_Escape);
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
        clickWhenReady("bottomTab4");
        clickWhenReady("signOutButton");
        clickWhenReady("logoutConfirm");
        QTRY_VERIFY(!panelClient().authToken().has_value());
        QTRY_VERIFY(item("submitButton"));
        QTRY_COMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);
    }

    // The same road with a real proxy core (Debian's v2ray behind the core's
    // command line) and a real node: a local v2ray node server. v2ray has no
    // metrics service, so every statistics tick meets an error answer through
    // the core's own HTTP inbound.
    void realCoreRoad()
    {
        const QString v2ray = QStandardPaths::findExecutable(QStringLiteral("v2ray"));
        if (v2ray.isEmpty())
            QSKIP("v2ray is not installed (tools/setup-deps.sh test installs it)");
        const QString id = QStringLiteral("b831381d-6324-4d53-ad4f-8cda48b30811");
        quint16 nodePort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            nodePort = probe.serverPort();
        }
        const QString nodeConfig = m_bed.home.filePath(QStringLiteral("node.json"));
        QFile config(nodeConfig);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(R"({"inbounds":[{"listen":"127.0.0.1","port":%1,)"
                                    R"("protocol":"vmess","settings":{"clients":[{"id":"%2"}]}}],)"
                                    R"("outbounds":[{"protocol":"freedom"}]})")
                         .arg(nodePort)
                         .arg(id)
                         .toUtf8());
        config.close();
        QProcess node;
        node.start(v2ray, {QStringLiteral("-config"), nodeConfig});
        QVERIFY(node.waitForStarted());
        const auto stopNode = qScopeGuard([&node] {
            node.kill();
            node.waitForFinished();
        });
        // The first node of the list, now served by the local node server.
        const QJsonObject vmess{{"v", "2"},           {"ps", "日本 东京 01"},
                                {"add", "127.0.0.1"}, {"port", nodePort},
                                {"id", id},           {"aid", 0},
                                {"net", "tcp"}};
        QStringList links = FakePanel::defaultShareLinks();
        links.first() =
            QStringLiteral("vmess://") +
            QString::fromLatin1(QJsonDocument(vmess).toJson(QJsonDocument::Compact).toBase64());
        const QString subscribe = FakePanel::apiPath(QStringLiteral("/client/subscribe"));
        const auto standing = m_bed.panel.answer(subscribe);
        QVERIFY(standing);
        m_bed.panel.setAnswer(
            subscribe, FakeAnswer::raw(links.join(QLatin1Char('\n')).toUtf8().toBase64(), 200,
                                       "text/plain; charset=utf-8"));
        const QString accessLog = m_bed.home.filePath(QStringLiteral("v2ray-access.log"));
        qputenv("TOVIRA_V2RAY_ACCESS_LOG", accessLog.toUtf8());
        const QByteArray standInCore = qgetenv("TOVIRA_XRAY_DIR");
        qputenv(
            "TOVIRA_XRAY_DIR",
            (qEnvironmentVariable("TOVIRA_FAKES_DIR") + QStringLiteral("/v2ray-core")).toUtf8());
        const auto restore = qScopeGuard([&] {
            qputenv("TOVIRA_XRAY_DIR", standInCore);
            m_bed.panel.setAnswer(subscribe, *standing);
        });

        signIn();
        waitForAccount();
        // The shell's own account load, after the sign-in, brings the new list;
        // the previous case's list may still stand until it ends.
        QTRY_VERIFY(state().selectedNode().has_value() &&
                    state().selectedNode()->link.startsWith(QLatin1String("vmess://")));
        clickWhenReady("powerButton");
        QTRY_COMPARE(engineState(), QStringLiteral("CONNECTED"));
        QTRY_VERIFY(systemProxyActive());
        const qint64 core = corePid();
        QVERIFY(processRunsExecutable(core, v2ray));
        // The connection's details cover the power button until closed.
        QTRY_VERIFY(item("connectedSheet"));
        clickWhenReady("sheetClose");
        QTRY_COMPARE(SheetHost::instance().openCount(), 0);

        // A local page through the core's HTTP inbound, as a browser gets it.
        LocalPage page;
        QVERIFY(page.listen());
        QVERIFY(page.fetchThroughCore().endsWith(LocalPage::body()));

        // Ten statistics ticks: each one's metrics request passed the core.
        const auto ticks = [&] {
            return readFile(accessLog).count(QStringLiteral("127.0.0.1:17893"));
        };
        QTRY_VERIFY(ticks() >= 10);
        QCOMPARE(engineState(), QStringLiteral("CONNECTED"));
        QVERIFY(m_view->window()->isVisible());

        clickWhenReady("powerButton");
        QTRY_COMPARE(engineState(), QStringLiteral("DISCONNECTED"));
        QVERIFY(!processRunsExecutable(core, v2ray));
        m_view->window()->close();
        QTRY_VERIFY(RootApp::instance() == nullptr || RootApp::instance()->exitApproved());
        verifyNoCoreAndProxyOff();
    }
};

QTEST_MAIN(TestShellRoad)
#include "tst_shellroad.moc"
