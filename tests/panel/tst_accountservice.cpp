/*
 * Runs the account, subscription and node status calls against a FakePanel and checks what was
 * sent, what came back and which login token is left. A typical test sets an answer for a path,
 * drives one asynchronous call to its end with run(), then reads the outcome and the requests the
 * panel recorded. The token is shared state, held by panelClient() and kept in the secret store,
 * so init() clears it and several tests first set a known one. The two parsers, for subscription
 * bodies and for node statuses, are also called directly without a request. The link constants
 * serve both as input and as expected output.
 */
#include "ServiceTestSupport.h"
#include "app/base/SettingsStore.h"
#include "engine/ShareLink.h"
#include "panel/AccountService.h"
#include "panel/PanelClient.h"
#include "panel/SubscriptionService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using namespace tovira;
using namespace Qt::StringLiterals;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::PanelFixture;
using tovira::test::quoted;
using tovira::test::run;

// QTest keeps the values of a data row as QVariants, so a FakeAnswer column needs this
// declaration.
Q_DECLARE_METATYPE(tovira::test::FakeAnswer)

namespace {

// The part after # is percent-encoded UTF-8 for "日本 01", the name
// subscriptionNodeNamesComeFromTheLinks expects. The link itself has to come back still encoded.
const QString kVless = QStringLiteral(
    "vless://11111111-2222-3333-4444-555555555555@198.51.100.1:443?security=tls&type=tcp#"
    "%E6%97%A5%E6%9C%AC%2001");
const QString kTrojan = QStringLiteral("trojan://secret@198.51.100.2:443#HK%2002");
const QString kSs = QStringLiteral("ss://YWVzLTI1Ni1nY206cGFzcw@198.51.100.3:8388#SG%2003");
// Here the node name sits in the "ps" field inside the base64 JSON, not after a #, so it covers
// the other way a link can carry its name.
const QString kVmess =
    QStringLiteral("vmess://") +
    QString::fromLatin1(QByteArray(R"({"v":"2","ps":"US 04","add":"198.51.100.4",)"
                                   R"("port":"443","id":"11111111-2222-3333-)"
                                   R"(4444-555555555555"})")
                            .toBase64());
// A well-formed link of a scheme the parser does not take. It goes into the bodies below but into
// none of the expected lists.
const QString kSocks = QStringLiteral("socks://dXNlcjpwYXNz@198.51.100.5:1080#socks");

// Reads the token from the secret store, not from panelClient(), so a test can tell a token that
// was saved from one held only in memory. Gives nullopt when none is stored.
std::optional<QString> storedToken()
{
    return test::await(SettingsStore::instance().secrets().read(QStringLiteral("auth_data")));
}

// Keeps the order in which the fields were sent, so comparing the result also pins the field order
// and shows any extra or repeated field.
QStringList fieldNames(const test::FakeRequest& request)
{
    QStringList names;
    for (const auto& [name, value] : request.fields) names << name;
    return names;
}

QStringList links(const QList<NodeInfo>& nodes)
{
    QStringList list;
    for (const NodeInfo& node : nodes) list << node.link;
    return list;
}

}  // namespace

// Qt calls init() and cleanup() around each test and around each row of a data-driven one, so no
// row sees the answers or recorded requests of another.
class TestAccountService : public QObject {
    Q_OBJECT

private:
    // Set only between init() and cleanup(). The _data functions run before init(), so they may
    // build FakeAnswers but must not call panel().
    std::unique_ptr<PanelFixture> m_fixture;
    FakePanel& panel() { return m_fixture->panel; }

private slots:
    void init()
    {
        m_fixture = std::make_unique<PanelFixture>();
        // Starts signed out, whatever token the test or row before left behind.
        test::await(panelClient().setAuthToken(std::nullopt));
    }
    // Also runs after a failed check, because QCOMPARE and QVERIFY only return from the test
    // function.
    void cleanup() { m_fixture.reset(); }

    void loginStoresTheToken()
    {
        QVERIFY(run(login(QStringLiteral("a@example.com"), QStringLiteral("pw 1"))).done);
        // The token has to arrive in two places, the running client and the secret store; the next
        // check covers the second.
        QCOMPARE(panelClient().authToken(), std::optional<QString>(u"fake-auth-data-1"_s));
        QCOMPARE(storedToken(), std::optional<QString>(u"fake-auth-data-1"_s));
        const auto sent = panel().requests(PanelFixture::path(endpoint::login));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].field(QStringLiteral("email")), u"a@example.com"_s);
        QCOMPARE(sent[0].field(QStringLiteral("password")), u"pw 1"_s);
    }

    // A refusal has to show the panel's own words. An answer that succeeds but carries no usable
    // login data, such as an object with only "token" or the bare number 7, gives the general
    // message instead.
    void failedSignInKeepsTheToken_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << FakeAnswer::fail(QStringLiteral("邮箱或密码错误"), 400)
                                 << QStringLiteral("邮箱或密码错误");
        QTest::newRow("no token") << FakeAnswer::data(QJsonObject{{"token", "x"}})
                                  << QStringLiteral("登录失败，请稍后重试");
        QTest::newRow("data a number")
            << FakeAnswer::data(7) << QStringLiteral("登录失败，请稍后重试");
    }
    void failedSignInKeepsTheToken()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        // With a token already in place, a failed attempt that cleared or replaced it would show
        // up in the last check.
        test::await(panelClient().setAuthToken(QStringLiteral("earlier")));
        panel().setAnswer(PanelFixture::path(endpoint::login), answer);
        panel().setAnswer(PanelFixture::path(endpoint::registration), answer);
        const auto signIn = run(login(QStringLiteral("a@example.com"), QStringLiteral("pw")));
        QCOMPARE(signIn.errorText(), message);
        const auto signUp =
            run(registerAccount(QStringLiteral("a@example.com"), QStringLiteral("pw"), {}, {}));
        QCOMPARE(signUp.errorText(), message);
        QCOMPARE(storedToken(), std::optional<QString>(u"earlier"_s));
    }

    // An empty string stands for a code the user did not give. Its field must be left out, not
    // sent empty: with only the invite code "AB12", the request holds email, password and
    // invite_code.
    void registerSendsOnlyGivenCodes_data()
    {
        QTest::addColumn<QString>("emailCode");
        QTest::addColumn<QString>("inviteCode");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("neither") << ""
                                 << "" << QStringList{"email", "password"};
        QTest::newRow("e-mail code") << "123456"
                                     << "" << QStringList{"email", "password", "email_code"};
        QTest::newRow("invite code") << ""
                                     << "AB12" << QStringList{"email", "password", "invite_code"};
        QTest::newRow("both") << "123456"
                              << "AB12"
                              << QStringList{"email", "password", "email_code", "invite_code"};
    }
    void registerSendsOnlyGivenCodes()
    {
        QFETCH(QString, emailCode);
        QFETCH(QString, inviteCode);
        QFETCH(QStringList, fields);
        QVERIFY(run(registerAccount(QStringLiteral("b@example.com"), QStringLiteral("pw"),
                                    emailCode, inviteCode))
                    .done);
        const auto sent = panel().requests(PanelFixture::path(endpoint::registration));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(fieldNames(sent[0]), fields);
        // In the rows without an invite code the field is absent, and the comparison relies on
        // field() giving an empty string for it.
        QCOMPARE(sent[0].field(QStringLiteral("invite_code")), inviteCode);
        // Registration also signs the user in: the token it returns is stored just as after a
        // login.
        QCOMPARE(storedToken(), std::optional<QString>(u"fake-auth-data-1"_s));
    }

    // The expected order differs from registration: here email_code comes before password, there
    // it follows it.
    void passwordResetAndEmailCodePostTheirFields()
    {
        QVERIFY(run(resetPassword(QStringLiteral("c@example.com"), QStringLiteral("654321"),
                                  QStringLiteral("new pw")))
                    .done);
        QVERIFY(run(requestEmailCode(QStringLiteral("c@example.com"))).done);
        const auto reset = panel().requests(PanelFixture::path(endpoint::forgetPassword));
        QCOMPARE(reset.size(), 1);
        // The inner parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces. The one-element list below does
        // without them.
        QCOMPARE(fieldNames(reset[0]), (QStringList{"email", "email_code", "password"}));
        QCOMPARE(reset[0].field(QStringLiteral("password")), u"new pw"_s);
        const auto code = panel().requests(PanelFixture::path(endpoint::sendEmailVerify));
        QCOMPARE(code.size(), 1);
        QCOMPARE(fieldNames(code[0]), QStringList{"email"});
    }

    // A config of the wrong shape counts as an empty one, not as a failure, so callers still get a
    // value for a list or a number.
    void guestConfigIsAnObjectOrEmpty_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("object") << quoted("{'is_email_verify':1,'is_invite_force':0}")
                                << QJsonObject{{"is_email_verify", 1}, {"is_invite_force", 0}};
        QTest::newRow("list") << quoted("[1,2]") << QJsonObject{};
        QTest::newRow("number") << quoted("5") << QJsonObject{};
    }
    void guestConfigIsAnObjectOrEmpty()
    {
        QFETCH(QByteArray, data);
        QFETCH(QJsonObject, expected);
        // The body is put together as text because the row holds raw JSON, which may be any type
        // and not just an object.
        panel().setAnswer(PanelFixture::path(endpoint::guestConfig),
                          FakeAnswer::raw("{\"status\":\"success\",\"data\":" + data + "}", 200,
                                          "application/json"));
        const auto config = run(fetchGuestConfig());
        QVERIFY(config.value);
        QCOMPARE(*config.value, expected);
    }

    // Unlike the guest config, a subscription that is not an object is a conversion failure.
    // Inside the object, a "plan" of the wrong type is tolerated, as plan_id alone marks that
    // there is a plan, but a number field holding the text 'NaN' fails the whole record.
    void subscriptionDecodesOrFails_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("decoded");
        QTest::newRow("object") << quoted("{'plan_id':2,'u':1,'d':2,'plan':{'name':'标准 VIP'}}")
                                << true;
        QTest::newRow("plan a number") << quoted("{'plan_id':2,'plan':3}") << true;
        QTest::newRow("list") << quoted("[{'plan_id':2}]") << false;
        QTest::newRow("number") << quoted("12") << false;
        QTest::newRow("null") << quoted("null") << false;
        QTest::newRow("no integer value") << quoted("{'u':'NaN'}") << false;
    }
    void subscriptionDecodesOrFails()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, decoded);
        panel().setAnswer(PanelFixture::path(endpoint::getSubscribe),
                          FakeAnswer::raw("{\"data\":" + data + "}", 200, "application/json"));
        const auto subscription = run(fetchSubscription());
        QCOMPARE(bool(subscription.value), decoded);
        // Checks the reason as well as the missing value: a call that failed for some other cause,
        // such as the network, would not pass here.
        QCOMPARE(subscription.conversionFailed, !decoded);
        if (decoded)
            QVERIFY(subscription.value->hasPlan);
    }

    void defaultSubscriptionIsRealistic()
    {
        const auto subscription = run(fetchSubscription());
        QVERIFY(subscription.value);
        QCOMPARE(subscription.value->planName, std::optional<QString>(u"标准 VIP"_s));
        // This is 5 × 1024³ bytes, more than 32 bits can hold, so a narrower type on the way would
        // give a different number.
        QCOMPARE(subscription.value->usedBytes, qint64(5368709120));
        QVERIFY(hasUsablePlan(*subscription.value));
    }

    void subscriptionBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");
        // Mixes the three line endings: CRLF, a single LF after kSs and a lone CR after kVmess. If
        // a lone CR did not end a line, the vmess link would run into the socks one and the
        // expected list would not match.
        const QByteArray plain = (kVless + "\r\n" + kTrojan + "\r\n\r\n# comment\r\n" + kSs + "\n" +
                                  kVmess + "\r" + kSocks)
                                     .toUtf8();
        QTest::newRow("plain, CRLF, blank and comment lines")
            << plain << QStringList{kVless, kTrojan, kSs, kVmess};
        QTest::newRow("base64") << plain.toBase64() << QStringList{kVless, kTrojan, kSs, kVmess};
        // Uses the URL-safe alphabet without trailing = signs, so the decoder has to accept both
        // this and the standard form of the row above.
        QByteArray wrapped =
            plain.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        // Breaks the text into lines of 60 characters. Each insert adds two, so the next break
        // belongs 62 further on: at 60, then 122, then 184. The size is read again on each pass
        // because the text grows.
        for (qsizetype i = 60; i < wrapped.size(); i += 62) wrapped.insert(i, "\r\n");
        QTest::newRow("base64 url-safe, wrapped, unpadded")
            << wrapped << QStringList{kVless, kTrojan, kSs, kVmess};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("blank") << QByteArray(" \r\n\t ") << QStringList{};
        // Text that can be read neither as links nor as base64 gives an empty list, not an error.
        QTest::newRow("neither links nor base64")
            << QByteArray("<html>502 Bad Gateway</html>") << QStringList{};
        QByteArray binary;
        // As 131 is odd, the formula runs through all 256 byte values before it repeats (7, 138,
        // 13, ...). The 4096 bytes therefore hold each value 16 times, zero bytes and line breaks
        // included.
        for (int i = 0; i < 4096; ++i) binary.append(char((i * 131 + 7) % 256));
        QTest::newRow("binary") << binary << QStringList{};
        // The length 11 is given because the text holds a zero byte, where QByteArray would
        // otherwise stop. The unreadable bytes stand on lines of their own and must not cost the
        // link between them.
        QTest::newRow("binary around a link")
            << QByteArray("\xff\xfe\x00garbage\n", 11).append(kTrojan.toUtf8()).append("\n\x80\x81")
            << QStringList{kTrojan};
        QTest::newRow("other schemes and capitals")
            << (kSocks + "\nVLESS://x@1.2.3.4:1#a\nhttp://example.com/\nvless:/x\n  " + kVless +
                "  \n")
                   .toUtf8()
            << QStringList{kVless};
        // Each of these reads as a link, but no core runs it: offered as a
        // node, it could only fail to connect.
        const QStringList refused = {
            u"vless://11111111-2222-3333-4444-555555555555@198.51.100.6:443?type=h3&security=tls#H3"_s,
            u"vless://11111111-2222-3333-4444-555555555555@198.51.100.6:443?security=reality&sni=a.example#R"_s,
            u"trojan://secret@198.51.100.6:443?security=xtls#X"_s,
            u"trojan://secret@198.51.100.6:443?type=kcp&headerType=noise#K"_s,
            u"ss://YmYtY2ZiOnRlc3Q@198.51.100.6:8388#CFB"_s,
            u"ss://YWVzLTI1Ni1nY206cGFzcw@198.51.100.6:8388/?plugin=obfs-local%3Bobfs%3Dhttp#P"_s,
            u"vless://@198.51.100.6:443#no-id"_s,
            u"vless://11111111-2222-3333-4444-555555555555@198.51.100.6:443?type=quic#Q"_s};
        // The refused links stand between two good ones, which shows that they are skipped one by
        // one and do not end the reading.
        QTest::newRow("links the core cannot run")
            << (kVless + "\n" + refused.join(u'\n') + "\n" + kSs).toUtf8()
            << QStringList{kVless, kSs};
        // A link counts only when it starts its line; one in the middle of a sentence is ignored.
        QTest::newRow("scheme not at the start")
            << ("see " + kVless + "\n" + kTrojan).toUtf8() << QStringList{kTrojan};
    }
    void subscriptionBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        QCOMPARE(links(parseSubscriptionBody(body)), expected);
    }

    void subscriptionNodeNamesComeFromTheLinks()
    {
        const auto nodes = parseSubscriptionBody((kVless + "\n" + kVmess).toUtf8());
        // Checked before indexing: on a shorter list this returns with a plain failure, while
        // nodes[0] or nodes[1] would reach past the end.
        QCOMPARE(nodes.size(), 2);
        QCOMPARE(nodes[0].name, u"日本 01"_s);
        QCOMPARE(nodes[1].name, u"US 04"_s);
    }

    // Every fourth of the 40000 lines is a comment, which leaves 30000 nodes. The last line,
    // number 39999, is such a comment (39999 % 4 is 3), so the last node is n39998, or kLines - 2.
    void hugeSubscriptionBodyKeepsEveryNode()
    {
        QByteArray body;
        constexpr int kLines = 40000;
        for (int i = 0; i < kLines; ++i) {
            // The remainder by 250 keeps the last part of the address below 256. Hosts therefore
            // repeat, n0 and n250 for example, and nodes that share a host must not be merged.
            body += (i % 4 == 3) ? QByteArray("# filler line ") + QByteArray::number(i)
                                 : QStringLiteral("trojan://p@198.51.100.%1:443#n%2")
                                       .arg(i % 250)
                                       .arg(i)
                                       .toUtf8();
            body += "\r\n";
        }
        const auto nodes = parseSubscriptionBody(body);
        QCOMPARE(nodes.size(), kLines / 4 * 3);
        QCOMPARE(nodes.first().name, u"n0"_s);
        QCOMPARE(nodes.last().name, QStringLiteral("n%1").arg(kLines - 2));
        // The same body in base64 has to give as many nodes, so decoding must not cut a long text
        // short.
        QCOMPARE(parseSubscriptionBody(body.toBase64()).size(), nodes.size());
    }

    // Only 200 counts as success; even 201 is reported with its number. 426 has a message of its
    // own, telling the user to update.
    void subscriptionDownloadByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("200") << 200 << QString();
        QTest::newRow("426") << 426
                             << QStringLiteral(
                                    "当前版本已停止使用，请到官网下载最新版本后继续使用");
        QTest::newRow("403") << 403 << QStringLiteral("获取节点失败（403）");
        QTest::newRow("401") << 401 << QStringLiteral("获取节点失败（401）");
        QTest::newRow("500") << 500 << QStringLiteral("获取节点失败（500）");
        QTest::newRow("201") << 201 << QStringLiteral("获取节点失败（201）");
    }
    void subscriptionDownloadByStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        // A 401 or 403 from the subscription address must not sign the user out, so a token is set
        // here and both of its copies are checked at the end.
        test::await(panelClient().setAuthToken(QStringLiteral("kept")));
        const QString path = QStringLiteral("/api/v1/client/subscribe");
        // The body is good for every status, so the status alone decides the outcome.
        panel().setAnswer(path, FakeAnswer::raw((kVless + "\n" + kTrojan).toUtf8().toBase64(),
                                                status, "text/plain"));
        const auto nodes =
            run(fetchSubscriptionNodes(panel().baseAddress() + path + QStringLiteral("?token=t")));
        QCOMPARE(nodes.errorText(), error);
        if (error.isEmpty())
            QCOMPARE(links(*nodes.value), (QStringList{kVless, kTrojan}));
        QCOMPARE(storedToken(), std::optional<QString>(u"kept"_s));
        QCOMPARE(panelClient().authToken(), std::optional<QString>(u"kept"_s));
    }

    void subscriptionDownloadHeaders()
    {
        // Without a token in the client, the missing Authorization header further down would prove
        // nothing.
        test::await(panelClient().setAuthToken(QStringLiteral("secret-token")));
        const QString path = QStringLiteral("/api/v1/client/subscribe");
        panel().setAnswer(path, FakeAnswer::raw(kTrojan.toUtf8(), 200, "text/plain"));
        QVERIFY(run(fetchSubscriptionNodes(panel().baseAddress() + path + "?token=abc")).value);
        const auto sent = panel().requests(path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].query.queryItemValue(QStringLiteral("token")), u"abc"_s);
        QCOMPARE(sent[0].header("User-Agent"), QByteArray("Tovira/1.0"));
        // The download is signed like a panel request, although it carries no login token and does
        // not ask for JSON.
        QVERIFY(sent[0].signatureValid);
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QVERIFY(!sent[0].header("Accept").contains("application/json"));
    }

    void subscriptionOnAPanelHostFollowsTheFailover()
    {
        // The backup panel listens on another loopback host with the same port,
        // so that only the host of the address has to change.
        FakePanel backup;
        // Port 0 lets the system pick a free port, which the built-in address below then borrows.
        QVERIFY(backup.listen(0, QHostAddress(QStringLiteral("127.0.0.2"))));
        const QString builtIn = QStringLiteral("http://127.0.0.1:%1").arg(backup.port());
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", builtIn.toUtf8());
        setBackupPanelAddress(backup.baseAddress());
        const auto nodes = run(fetchSubscriptionNodes(
            builtIn + QStringLiteral("/api/v1/client/subscribe?token=5e0c")));
        QVERIFY(nodes.value);
        QCOMPARE(nodes.value->size(), 3);
        const auto sent = backup.requests(QStringLiteral("/api/v1/client/subscribe"));
        QCOMPARE(sent.size(), 1);
        // Moving to the backup may change only the host; the query has to arrive as it was.
        QCOMPARE(sent[0].query.queryItemValue(QStringLiteral("token")), u"5e0c"_s);
        // The switch outlasts the download: later panel calls start from the backup address.
        QCOMPARE(currentPanelBase(), backup.baseAddress());
    }

    void subscriptionOnAnotherHostIsFetchedUnchanged()
    {
        FakePanel elsewhere;
        QVERIFY(elsewhere.listen(0, QHostAddress(QStringLiteral("127.0.0.3"))));
        const QString path = QStringLiteral("/sub/list");
        // The queued answer is used up by the first request, and the lasting one below serves
        // those after it. The first attempt is thus cut off and the second succeeds.
        elsewhere.queueAnswer(path, FakeAnswer::dropped());
        elsewhere.setAnswer(path, FakeAnswer::raw(kTrojan.toUtf8(), 200, "text/plain"));
        // Nothing listens at this backup, so if the retry were moved to it, as it is for a panel
        // host, the fetch would fail.
        setBackupPanelAddress(QStringLiteral("http://127.0.0.2:%1").arg(test::closedPort()));
        const auto nodes = run(fetchSubscriptionNodes(elsewhere.baseAddress() + path));
        QVERIFY(nodes.value);
        QCOMPARE(links(*nodes.value), QStringList{kTrojan});
        // The dropped request plus one repeat at the same address.
        QCOMPARE(elsewhere.requestCount(path), 2);
    }

    // A subscription behind a redirect is fetched, but the signature stays with
    // the host it was made for; a redirect loop ends after a few.
    void subscriptionRedirects_data()
    {
        QTest::addColumn<QString>("to");  // "elsewhere", "same host", "loop"
        QTest::addColumn<QString>("error");
        QTest::newRow("to another host") << QStringLiteral("elsewhere") << QString();
        QTest::newRow("to another port of the host") << QStringLiteral("other port") << QString();
        QTest::newRow("on the same host") << QStringLiteral("same host") << QString();
        QTest::newRow("in a loop") << QStringLiteral("loop") << u"获取节点失败（302）"_s;
    }
    void subscriptionRedirects()
    {
        QFETCH(QString, to);
        QFETCH(QString, error);
        test::await(panelClient().setAuthToken(QStringLiteral("secret-token")));
        FakePanel elsewhere;
        // This row keeps the host and changes only the port. It must be treated like a foreign
        // host, so the request has to arrive unsigned.
        const bool otherPort = to == QLatin1String("other port");
        QVERIFY(elsewhere.listen(0, QHostAddress(otherPort ? QStringLiteral("127.0.0.1")
                                                           : QStringLiteral("127.0.0.2"))));
        // The redirected request comes without a signature, and the fake panel must answer it all
        // the same.
        elsewhere.setCheckSignatures(false);
        const QString path = QStringLiteral("/api/v1/client/subscribe");
        const QString moved = QStringLiteral("/sub/moved");
        // The condition reads as (elsewhere or other port) ? elsewhere : panel(), since || binds
        // tighter than ?:. The "same host" and "loop" rows therefore stay on the fixture's panel.
        FakePanel& target = to == QLatin1String("elsewhere") || otherPort ? elsewhere : panel();
        target.setAnswer(moved, FakeAnswer::raw(kTrojan.toUtf8(), 200, "text/plain"));
        // In the loop row the path redirects to itself, so only the limit can end the download.
        const QString next = to == QLatin1String("loop") ? panel().baseAddress() + path
                                                         : target.baseAddress() + moved;
        panel().setAnswer(path, FakeAnswer::redirect(next));

        const auto nodes = run(fetchSubscriptionNodes(panel().baseAddress() + path));
        QCOMPARE(nodes.errorText(), error);
        if (to == QLatin1String("loop")) {
            // The first request is not a redirect, hence the 1 added to the limit. The test ends
            // here because a failed fetch has no node list to look at.
            QCOMPARE(panel().requestCount(path), 1 + kRedirectLimit);
            return;
        }
        QCOMPARE(links(*nodes.value), QStringList{kTrojan});
        const auto sent = target.requests(moved);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("User-Agent"), QByteArray("Tovira/1.0"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
        const bool signedThere = sent[0].hasHeader("X-Tovira-Sig");
        // Compares addresses: only the fixture's own panel may get the signature. The other three
        // headers belong to it and have to be present or absent together with it.
        QCOMPARE(signedThere, &target == &panel());
        QCOMPARE(sent[0].hasHeader("X-Tovira-Ts"), signedThere);
        QCOMPARE(sent[0].hasHeader("X-Tovira-Build"), signedThere);
        QCOMPARE(sent[0].hasHeader("X-Tovira-Platform"), signedThere);
    }

    // A subscription host that streams without end is cut off: the download
    // ends with the network failure and closes the connection.
    void endlessSubscriptionIsCutOff()
    {
        const QString path = QStringLiteral("/api/v1/client/subscribe");
        panel().setAnswer(path, FakeAnswer::endless());
        // The spy has to exist before the fetch, or a connection closed during run() would go
        // unnoticed.
        QSignalSpy ended(&panel(), &FakePanel::clientLeft);
        const auto nodes = run(fetchSubscriptionNodes(panel().baseAddress() + path));
        QCOMPARE(nodes.errorText(), u"网络连接失败，请检查网络后重试"_s);
        // The connection may close during run() or shortly after, so the test waits only if no
        // signal has come yet. This also makes ended.first() below valid.
        QVERIFY(!ended.isEmpty() || ended.wait(tovira::test::kHangMs));
        QVERIFY(ended.first().at(1).toLongLong() > kSubscriptionAnswerLimit);
    }

    // Only a web address is fetched: a local file, a named pipe or another
    // scheme is refused before anything is opened.
    void subscriptionAddressThatIsNotAWebAddressIsRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd");
        // A marker, not an address: the test replaces it with the URL of a pipe made in a
        // temporary folder, whose path is not known here.
        QTest::newRow("a named pipe") << QStringLiteral("fifo");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/sub");
        QTest::newRow("a path alone") << QStringLiteral("/etc/passwd");
        QTest::newRow("no host") << QStringLiteral("http:///sub");
    }
    void subscriptionAddressThatIsNotAWebAddressIsRefused()
    {
        QFETCH(QString, address);
        QTemporaryDir folder;
        if (address == QLatin1String("fifo")) {
            const QString fifo = folder.filePath(QStringLiteral("pipe"));
            // Opening a pipe for reading waits until someone writes to it. If the fetch opened
            // this one, it would hang instead of failing.
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            address = QUrl::fromLocalFile(fifo).toString();
        }
        const auto nodes = run(fetchSubscriptionNodes(address));
        QCOMPARE(nodes.errorText(), u"订阅地址无效，请联系客服"_s);
        // Also guards the row with a bare path, which could otherwise be completed with the
        // panel's address and sent there.
        QCOMPARE(panel().requests().size(), 0);
    }

    void subscriptionTransportFailure()
    {
        const auto nodes = run(fetchSubscriptionNodes(
            QStringLiteral("http://127.0.0.1:%1/sub").arg(test::closedPort())));
        QCOMPARE(nodes.errorText(), u"网络连接失败，请检查网络后重试"_s);
    }

    // The host comes back in lower case, without port and without the brackets of an IPv6 address.
    // Text that is no address gives an empty string.
    void hostOfAddressTakesTheHost_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::newRow("https") << "https://Panel.Example.com/api"
                               << "panel.example.com";
        QTest::newRow("port") << "http://127.0.0.1:8080"
                              << "127.0.0.1";
        QTest::newRow("ipv6") << "http://[::1]:80/x"
                              << "::1";
        QTest::newRow("none") << "not an address"
                              << "";
    }
    void hostOfAddressTakesTheHost()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QCOMPARE(hostOfAddress(address), host);
    }

    // Statuses are an extra to the node list, so each of these answers has to end in a value, if
    // need be an empty one. Entries that are not objects are skipped, but one number that cannot
    // be converted discards the whole list: the bad load of 'b' also removes 'a'.
    void nodeStatuses_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("list")
            << FakeAnswer::raw(
                   quoted("{'data':[{'name':'香港 "
                          "01','online':12,'load':130,'unlock':['Netflix'],'free':true},"
                          "{'name':'日本 01','online':'3','load':-4,'locked':true,'plan':'标准 "
                          "VIP'}]}"),
                   200, "application/json")
            << QStringList{"香港 01", "日本 01"};
        QTest::newRow("non-objects skipped")
            << FakeAnswer::raw(quoted("{'data':[1,'x',null,[],{'name':'a'}]}"), 200,
                               "application/json")
            << QStringList{"a"};
        // The second 'a' adds no entry, and the name keeps its first place ahead of 'b'.
        QTest::newRow("same name replaces")
            << FakeAnswer::raw(quoted("{'data':[{'name':'a','online':1},{'name':'b'},"
                                      "{'name':'a','online':2}]}"),
                               200, "application/json")
            << QStringList{"a", "b"};
        QTest::newRow("one bad number empties all")
            << FakeAnswer::raw(
                   quoted("{'data':[{'name':'a','online':1},{'name':'b','load':'NaN'}]}"), 200,
                   "application/json")
            << QStringList{};
        QTest::newRow("not a list")
            << FakeAnswer::raw(quoted("{'data':{'name':'a'}}"), 200, "application/json")
            << QStringList{};
        QTest::newRow("a number") << FakeAnswer::data(4) << QStringList{};
        QTest::newRow("server error")
            << FakeAnswer::fail(QStringLiteral("x"), 500) << QStringList{};
        QTest::newRow("dropped") << FakeAnswer::dropped() << QStringList{};
    }
    void nodeStatuses()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QStringList, names);
        panel().setAnswer(PanelFixture::path(endpoint::nodeStatuses), answer);
        const auto statuses = run(fetchNodeStatuses());
        // Holds for the 500 and the dropped connection too: neither may reach the caller as a
        // failure.
        QVERIFY(statuses.value);
        QStringList got;
        for (const auto& [name, status] : statuses.value->entries()) got << name;
        QCOMPARE(got, names);
    }

    // Shows how loose values are brought into range: 12.5 online becomes 13, a load of 130 is
    // capped at 100 and the number 3 in the unlock list becomes "3". The text 'true' does not
    // count as true, so locked stays false.
    void nodeStatusFields()
    {
        const auto first = parseNodeStatuses(
            QJsonDocument::fromJson(
                quoted("[{'name':'a','online':12.5,'load':130,'unlock':['Netflix',3],'free':true,"
                       "'locked':'true','plan':'标准 VIP'}]"))
                .array());
        const auto status = first.find(QStringLiteral("a"));
        QVERIFY(status);
        QCOMPARE(status->online, qint64(13));
        QCOMPARE(status->load, 100);
        QCOMPARE(status->unlock, (QStringList{"Netflix", "3"}));
        QVERIFY(status->free);
        QVERIFY(!status->locked);
        QCOMPARE(status->plan, u"标准 VIP"_s);
    }

    // A 401 here does clear the stored token, unlike one from the subscription address, yet the
    // call still gives an empty set and no error.
    void nodeStatusesSignOutOnExpiryButDoNotFail()
    {
        test::await(panelClient().setAuthToken(QStringLiteral("old")));
        panel().setAnswer(PanelFixture::path(endpoint::nodeStatuses),
                          FakeAnswer::fail(QStringLiteral("未登录"), 401));
        const auto statuses = run(fetchNodeStatuses());
        QVERIFY(statuses.value && statuses.value->isEmpty());
        QCOMPARE(storedToken(), std::nullopt);
    }
};

// Starts the tests with a core application only, so they have an event loop but need no display.
// The moc file is included below because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestAccountService)
#include "tst_accountservice.moc"
