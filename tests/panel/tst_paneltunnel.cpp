#include "FakePanel.h"
#include "panel/PanelClient.h"
#include "support/TestSupport.h"

#include "engine/ProxyHttpOverrides.h"
#include "engine/SystemProxy.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;

namespace {

// The core's local HTTP inbound as the program meets it while connected: it
// takes every request and answers with the given bytes, as the core does
// itself when it cannot reach the panel (or passes on the panel's answer).
class FakeInbound : public QObject {
public:
    explicit FakeInbound(QByteArray answer) : m_answer(std::move(answer))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] { accept(); });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, quint16(kLocalProxyPort)); }
    QStringList requestLines() const { return m_requestLines; }

private:
    void accept()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, buffer] {
                buffer->append(client->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                m_requestLines.append(QString::fromLatin1(buffer->left(buffer->indexOf('\r'))));
                client->write(m_answer);
                client->disconnectFromHost();
            });
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        }
    }

    QTcpServer m_server;
    QByteArray m_answer;
    QStringList m_requestLines;
};

QByteArray httpAnswer(int status, const QByteArray& reason, const QByteArray& body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

QString failureOf(QCoro::Task<QJsonValue> call)
{
    try {
        test::await(std::move(call));
    } catch (const PanelError& error) {
        return error.message;
    }
    return {};
}

}  // namespace

// While the system proxy is ours the panel's requests go to the core's local
// inbound; what it answers on its own must not read as the panel's fault.
class TestPanelTunnel : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempSettings> m_settings;

private slots:
    void initTestCase() { ProxyHttpOverrides::install(); }

    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        qputenv("TOVIRA_TEST_SECOND_PANEL_ADDRESS", "");
        setBackupPanelAddress({});
        setBaseAddressIndex(0);
    }

    void cleanup() { setSystemProxyActive(false); }

    void answersOfTheLocalInbound_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        const QString network = QStringLiteral("网络连接失败，请检查网络后重试");
        QTest::newRow("503 without body") << httpAnswer(503, "Service Unavailable", {}) << network;
        QTest::newRow("503 with a page of its own")
            << httpAnswer(503, "Service Unavailable", "<html>unavailable</html>") << network;
        QTest::newRow("the panel's own 503")
            << httpAnswer(503, "Service Unavailable", R"({"status":"fail","message":"维护中"})")
            << QStringLiteral("维护中");
        // The framework's own JSON came from the panel too, but has no words
        // for the user.
        QTest::newRow("the panel framework's 503")
            << httpAnswer(503, "Service Unavailable", R"({"message":"Service Unavailable"})")
            << QStringLiteral("服务器出错（503）");
    }
    void answersOfTheLocalInbound()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        FakeInbound inbound(answer);
        QVERIFY(inbound.listen());
        // A closed port: only the tunnel answers.
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", "http://127.0.0.1:9");
        setSystemProxyActive(true);
        QCOMPARE(failureOf(panelClient().panelGet(QString(endpoint::getSubscribe))), message);
        QCOMPARE(inbound.requestLines().size(), 1);
        QVERIFY(inbound.requestLines().first().contains(QLatin1String("/user/getSubscribe")));
    }

    // Without the tunnel a 503 is the server's own, whatever its body.
    void directAnswerIsTheServers()
    {
        FakePanel panel;
        QVERIFY(panel.listen());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", panel.baseAddress().toUtf8());
        panel.setAnswer(FakePanel::apiPath(endpoint::getSubscribe), FakeAnswer::raw({}, 503));
        QCOMPARE(failureOf(panelClient().panelGet(QString(endpoint::getSubscribe))),
                 QStringLiteral("服务器出错（503）"));
    }
};

QTEST_GUILESS_MAIN(TestPanelTunnel)
#include "tst_paneltunnel.moc"
