/*
 * Tests the panel client over local sockets: which base address a call uses and when it moves to
 * the backup, how answers and failures are decoded, what is sent, and how the sign-in token is
 * kept. Before each test init() starts two fake panels, one as the built-in address and one held
 * ready as the backup, and cleanup() puts the clock back and drops them. A typical test sets an
 * answer on a fake panel, calls through get() or post(), which turn a thrown PanelError into a
 * value, and then reads the result and the requests the panel recorded. The client, the clock and
 * the address list belong to the whole process, so what a test changes there has to be reset
 * before the next.
 */
#include "FakePanel.h"
#include "app/base/Clock.h"
#include "app/base/SettingsStore.h"
#include "panel/PanelClient.h"
#include "panel/PanelError.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace tovira;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::FakeRequest;

// Lets an optional string be a column of a test table, as sendsHeadersInOrder_data() needs. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The tests compare the texts shown to the user word for word, so a change of wording in the
// client has to be made here as well.
const QString kNetworkError = QStringLiteral("网络连接失败，请检查网络后重试");
const QString kExpired = QStringLiteral("登录已过期，请重新登录");
// The key under which the client keeps its token in the credential store. storedToken() reads it
// directly, so the two must agree.
const QString kAuthData = QStringLiteral("auth_data");
// Falls exactly on a second, so 900 ms later is still the same second and 1000 ms later is the
// next one. signatureChangesWithTheSecond() depends on that.
const QDateTime kFixedNow = QDateTime::fromSecsSinceEpoch(1700000000);
// Short enough to run the 15 s attempt limit in 750 ms.
constexpr double kFastScale = 0.05;
// Twice the 750 ms that a scaled attempt lasts, so an answer held back this long comes after the
// client has given up.
constexpr int kLongerThanAnAttempt = 1500;

// JSON written with single quotes, so that the cases stay readable.
QByteArray quoted(const char* json)
{
    // Replaces every single quote, so the text of a case cannot contain an apostrophe.
    return QByteArray(json).replace('\'', '"');
}

// The outcome of one call. When error is set, data keeps its default, a JSON null.
struct CallResult {
    QJsonValue data;
    std::optional<PanelError> error;
};

// Takes the task by value, so it lives in this coroutine until the call has ended. Only a
// PanelError becomes a result; any other exception goes on to the test, where it shows up as a
// failure of its own.
QCoro::Task<CallResult> capture(QCoro::Task<QJsonValue> call)
{
    CallResult result;
    try {
        result.data = co_await std::move(call);
    } catch (const PanelError& error) {
        // Copied out, because the exception object ends with the handler.
        result.error = error;
    }
    co_return result;
}

// The test functions are not coroutines, so the call is awaited here and its outcome handed back
// as a plain value.
CallResult get(const QString& endpoint, const FormFields& query = {})
{
    return test::await(capture(panelClient().panelGet(endpoint, query)));
}

CallResult post(const QString& endpoint, const FormFields& fields)
{
    return test::await(capture(panelClient().panelPost(endpoint, fields)));
}

// A local port that nothing listens on.
QString closedAddress()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // Read before close(), after which the server no longer reports a port. Listening for a moment
    // makes the system pick a free number; once closed, a connection to it is refused.
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Gives back the error that the client throws when the store fails; nullopt means that the token
// was saved or removed.
std::optional<PanelError> tokenStoreError(const std::optional<QString>& token)
{
    try {
        test::await(panelClient().setAuthToken(token));
    } catch (const PanelError& error) {
        return error;
    }
    return std::nullopt;
}

// Reads the store past the client, so a test can tell the saved token from the one the client
// holds in memory.
std::optional<QString> storedToken()
{
    return test::await(SettingsStore::instance().secrets().read(kAuthData));
}

// Returns the client's headers in the order they were sent, not in the order of the list here.
// Others, such as those the HTTP library adds, are left out, and a header sent twice would appear
// twice.
QByteArrayList panelHeaderNames(const FakeRequest& request)
{
    static const QByteArrayList ours{"X-Tovira-Build", "X-Tovira-Platform",
                                     "X-Tovira-Ts",    "X-Tovira-Sig",
                                     "Accept",         "Authorization"};
    QByteArrayList names;
    for (const auto& [name, value] : request.headers) {
        if (ours.contains(name))
            names << name;
    }
    return names;
}

}  // namespace

// A slot whose name ends in _data fills the table for the test named before it. Qt Test runs that
// test once for each row, with init() and cleanup() around each, so rows do not influence one
// another.
class TestPanelClient : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempSettings> m_settings;
    std::unique_ptr<FakePanel> m_panel;
    // Listens in each test but is unknown to the client until the test calls
    // setBackupPanelAddress(). Requests found here therefore show that the client moved to the
    // backup.
    std::unique_ptr<FakePanel> m_backup;

    const QString subscribePath = FakePanel::apiPath(endpoint::getSubscribe);

    // Takes effect on the next use of the address, without a new client; the rows of
    // baseAddresses() rely on this.
    void pointBuiltInAt(const QString& address)
    {
        qputenv("TOVIRA_TEST_PANEL_ADDRESS", address.toUtf8());
    }

    // Makes the built-in address fail in the given way.
    void breakBuiltIn(const QString& kind)
    {
        // With "refused" nothing listens, so m_panel sees no request at all. With "dropped" the
        // panel takes the request and closes the connection, and with "timeout" it answers after
        // the client's limit.
        if (kind == QLatin1String("refused")) {
            pointBuiltInAt(closedAddress());
        } else if (kind == QLatin1String("dropped")) {
            m_panel->setAnswer(subscribePath, FakeAnswer::dropped());
        } else {
            // Shortens the client's limit from 15 s to 750 ms; cleanup() sets the scale back to 1.
            Clock::instance().setTimeScale(kFastScale);
            m_panel->setAnswer(subscribePath,
                               FakeAnswer::data(QJsonObject{}).after(kLongerThanAnAttempt));
        }
    }

private slots:
    // Both panels must listen before an address is taken from them, since the port is not known
    // earlier.
    void init()
    {
        m_settings = std::make_unique<test::TempSettings>();
        m_panel = std::make_unique<FakePanel>();
        m_backup = std::make_unique<FakePanel>();
        QVERIFY(m_panel->listen());
        QVERIFY(m_backup->listen());
        pointBuiltInAt(m_panel->baseAddress());
        // An empty second address counts as none, which leaves the built-in address as the only
        // entry.
        qputenv("TOVIRA_TEST_SECOND_PANEL_ADDRESS", "");
        setBackupPanelAddress({});
        setBaseAddressIndex(0);
        // The client outlives the tests, so a token left by the previous one is removed here.
        // Otherwise it would travel with the calls of a test that expects to be signed out.
        test::await(panelClient().setAuthToken(std::nullopt));
    }

    void cleanup()
    {
        Clock::instance().setTimeScale(1.0);
        // The function set by a test may hold a reference to one of its local variables, as in
        // signatureChangesWithTheSecond(). It must be gone before anything asks for the time
        // again.
        Clock::instance().setNow({});
        m_panel.reset();
        m_backup.reset();
    }

    // The rows fix how the list is built: built-in, second, backup, in that order, with one slash
    // at the end removed and blank or repeated entries left out. The index is then wrapped to the
    // length of the list.
    void baseAddresses_data()
    {
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("backup");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("current");
        const QString a = QStringLiteral("https://a.example");
        const QString b = QStringLiteral("https://b.example");
        const QString c = QStringLiteral("https://c.example");
        QTest::newRow("built-in only") << a << QString() << QString() << 0 << QStringList{a} << a;
        // Three rows in which the backup adds nothing: the addresses are compared after the slash
        // is removed, whichever of the two had it.
        QTest::newRow("backup equal to built-in")
            << a << QString() << a << 0 << QStringList{a} << a;
        QTest::newRow("backup equal after its slash")
            << a << QString() << a + "/" << 0 << QStringList{a} << a;
        QTest::newRow("built-in slash removed")
            << a + "/" << QString() << a << 0 << QStringList{a} << a;
        QTest::newRow("one slash removed only")
            << a + "//" << QString() << QString() << 0 << QStringList{a + "/"} << a + "/";
        QTest::newRow("backup trimmed")
            << a << QString() << "  " + b + "/ \t" << 1 << QStringList{a, b} << b;
        // The list has one entry, so index 1 wraps to 0 and the built-in address stays current.
        QTest::newRow("blank backup")
            << a << QString() << QStringLiteral("   ") << 1 << QStringList{a} << a;
        QTest::newRow("all three") << a << b << c << 2 << QStringList{a, b, c} << c;
        QTest::newRow("second equal to built-in")
            << a << a + "/" << QString() << 0 << QStringList{a} << a;
        QTest::newRow("backup equal to second") << a << b << b << 0 << QStringList{a, b} << a;
        // Two entries, so index 5 becomes 5 mod 2 = 1, the backup.
        QTest::newRow("index wraps") << a << QString() << b << 5 << QStringList{a, b} << b;
        // In C++ -1 % 2 is -1, which is no index. The client has to bring it into range: -1 + 2 =
        // 1, the backup.
        QTest::newRow("negative index") << a << QString() << b << -1 << QStringList{a, b} << b;
    }
    void baseAddresses()
    {
        QFETCH(QString, builtIn);
        QFETCH(QString, second);
        QFETCH(QString, backup);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QFETCH(QString, current);
        pointBuiltInAt(builtIn);
        qputenv("TOVIRA_TEST_SECOND_PANEL_ADDRESS", second.toUtf8());
        setBackupPanelAddress(backup);
        setBaseAddressIndex(index);
        QCOMPARE(panelBaseAddresses(), expected);
        QCOMPARE(currentPanelBase(), current);
    }

    void apiAddressCarriesTheQuery()
    {
        pointBuiltInAt(QStringLiteral("https://a.example/"));
        // The base ends in a slash here, and the expected address still has a single one before
        // "api".
        const QUrl address = panelApiUri(endpoint::orderCheck,
                                         {{QStringLiteral("trade_no"), QStringLiteral("a b+&c")}});
        QCOMPARE(address.toString(QUrl::RemoveQuery),
                 QStringLiteral("https://a.example/api/v1/user/order/check"));
        // The value holds a space, a plus and an ampersand. Left unencoded, the ampersand would
        // end the field and the rest would be lost, so the whole value has to come back.
        QCOMPARE(QUrlQuery(address).queryItemValue(QStringLiteral("trade_no"), QUrl::FullyDecoded),
                 QStringLiteral("a b+&c"));
    }

    void deadBuiltInAddress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withBackup");
        // Three ways to fail, each with and without a backup, make six rows.
        for (const char* kind : {"refused", "dropped", "timeout"}) {
            QTest::addRow("%s, backup", kind) << QString::fromLatin1(kind) << true;
            QTest::addRow("%s, no backup", kind) << QString::fromLatin1(kind) << false;
        }
    }
    void deadBuiltInAddress()
    {
        QFETCH(QString, kind);
        QFETCH(bool, withBackup);
        breakBuiltIn(kind);
        if (withBackup)
            setBackupPanelAddress(QStringLiteral(" %1/ ").arg(m_backup->baseAddress()));

        const CallResult first = get(endpoint::getSubscribe);
        // Fixed at 1 for a timeout only. For the other kinds the number is merely noted, so that
        // the second call can be shown to add nothing to it.
        const int builtInRequests = m_panel->requestCount(subscribePath);
        if (kind == QLatin1String("timeout"))
            QCOMPARE(builtInRequests, 1);  // one attempt per base address
        if (!withBackup) {
            QVERIFY(first.error);
            QCOMPARE(first.error->message, kNetworkError);
            // A panel that cannot be reached says nothing about the session, so the user must not
            // be told to sign in again.
            QVERIFY(!first.error->sessionExpired);
            QCOMPARE(m_backup->requests().size(), 0);
            return;
        }
        QVERIFY2(!first.error, qPrintable(first.error ? first.error->message : QString()));
        // The backup has no answer set for this path, so the 2 comes from the fake panel's
        // standard subscription.
        QCOMPARE(first.data.toObject().value(QLatin1String("plan_id")).toInt(), 2);
        QCOMPARE(m_backup->requestCount(subscribePath), 1);
        // The client remembers the address that worked. Otherwise each later call would first wait
        // for the dead one to fail.
        QCOMPARE(baseAddressIndex(), 1);

        // The next call starts at the backup.
        const CallResult second = get(endpoint::getSubscribe);
        QVERIFY(!second.error);
        QCOMPARE(m_backup->requestCount(subscribePath), 2);
        QCOMPARE(m_panel->requestCount(subscribePath), builtInRequests);
    }

    // An attempt given up at its time limit is aborted: its connection closes
    // and its late answer (here a sign-out) never lands.
    void attemptGivenUpIsAborted()
    {
        // Gives the late 401 something to destroy: if it were still read, this token would be gone
        // from memory and from the store.
        test::await(panelClient().setAuthToken(QStringLiteral("tok")));
        Clock::instance().setTimeScale(kFastScale);
        m_panel->setAnswer(
            subscribePath,
            FakeAnswer::fail(QStringLiteral("未登录"), 401).after(kLongerThanAnAttempt));
        setBackupPanelAddress(m_backup->baseAddress());
        // Created before the call, because the connection may already close while get() is running
        // and that signal would be missed.
        QSignalSpy left(m_panel.get(), &FakePanel::clientLeft);

        QVERIFY(!get(endpoint::getSubscribe).error);
        // wait() waits for a further signal and would time out if the only one had already come,
        // so the spy is looked at first.
        QVERIFY(!left.isEmpty() || left.wait(kLongerThanAnAttempt));
        QCOMPARE(m_panel->requestCount(subscribePath), 1);
        // Checked once the connection has closed, when the late answer can no longer arrive.
        QCOMPARE(panelClient().authToken(), QStringLiteral("tok"));
        QCOMPARE(storedToken(), QStringLiteral("tok"));
    }

    // However long or slow the answer, the call ends with the network failure
    // and the connection is closed: neither memory nor the socket is held.
    void boundedAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << QStringLiteral("limit") << true;
        QTest::newRow("one byte past the limit") << QStringLiteral("past") << false;
        QTest::newRow("endless") << QStringLiteral("endless") << false;
        QTest::newRow("endless trickle") << QStringLiteral("trickle") << false;
        QTest::newRow("endless head") << QStringLiteral("head") << false;
        QTest::newRow("trickling head") << QStringLiteral("head trickle") << false;
    }
    void boundedAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        // A complete answer of 30 bytes with an empty data string, which is then filled up to the
        // wanted length.
        const QByteArray envelope = R"({"status":"success","data":""})";
        QByteArray body = envelope;
        // Inserts before the last two characters, the closing quote and brace, so the padding
        // lands inside the string. With limit minus 30 bytes added, the body is exactly
        // kPanelAnswerLimit long.
        body.insert(envelope.size() - 2, QByteArray(kPanelAnswerLimit - envelope.size(), 'x'));
        // The extra byte goes into the string too, so the JSON stays valid and the length alone
        // can be the reason for refusing it.
        if (kind == QLatin1String("past"))
            body.insert(envelope.size() - 2, 'x');
        FakeAnswer answer = FakeAnswer::raw(body, 200, "application/json");
        if (kind == QLatin1String("endless"))
            answer = FakeAnswer::endless();
        if (kind == QLatin1String("trickle"))
            answer = FakeAnswer::endless(100);
        if (kind == QLatin1String("head"))
            answer = FakeAnswer::endlessHead();
        if (kind == QLatin1String("head trickle"))
            answer = FakeAnswer::endlessHead(100);
        // A stream does not end by itself, so the client has to stop it at one of its limits, and
        // the scaled clock brings the time limit closer. The two full-length bodies keep the
        // normal limit, so they have time to arrive.
        if (answer.stream)
            Clock::instance().setTimeScale(kFastScale);
        m_panel->setAnswer(subscribePath, answer);
        QSignalSpy ended(m_panel.get(), &FakePanel::clientLeft);

        const CallResult result = get(endpoint::getSubscribe);
        // No error reads as an empty text, so one comparison covers both outcomes and a failure
        // shows the message that came instead.
        QCOMPARE(result.error ? result.error->message : QString(),
                 accepted ? QString() : kNetworkError);
        // Reporting the failure is not enough for a stream: the panel also has to see its
        // connection close.
        if (answer.stream)
            QVERIFY(!ended.isEmpty() || ended.wait(tovira::test::kHangMs));
    }

    // A redirect would take the token, the signature and a sign-in form to
    // wherever the answer points: it is a failure of the call instead.
    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<int>("status");
        QTest::newRow("GET 302") << false << 302;
        QTest::newRow("GET 301") << false << 301;
        // 307 and 308 ask for the same method and body again, so following one would send the
        // email and password on. That is why these two go with the sign-in form.
        QTest::newRow("sign-in 307") << true << 307;
        QTest::newRow("sign-in 308") << true << 308;
    }
    void redirectsAreNotFollowed()
    {
        QFETCH(bool, signIn);
        QFETCH(int, status);
        FakePanel elsewhere;
        // An address of its own, so the redirect leads to another host and not just to another
        // port. Port 0 lets the system choose.
        QVERIFY(elsewhere.listen(0, QHostAddress(QStringLiteral("127.0.0.2"))));
        // A request that did follow would not be turned away for its signature, so the error
        // expected below cannot come from this panel.
        elsewhere.setCheckSignatures(false);
        test::await(panelClient().setAuthToken(QStringLiteral("secret-token")));
        const QString path = FakePanel::apiPath(signIn ? endpoint::login : endpoint::getSubscribe);
        m_panel->setAnswer(path, FakeAnswer::redirect(elsewhere.baseAddress() + path, status));

        const CallResult result =
            signIn ? post(endpoint::login, {{QStringLiteral("email"), QStringLiteral("a@b.c")},
                                            {QStringLiteral("password"), QStringLiteral("pw")}})
                   : get(endpoint::getSubscribe);
        QVERIFY(result.error);
        // The redirect is reported like any other unexpected status, with its number in the text,
        // such as 302.
        QCOMPARE(result.error->message, QStringLiteral("服务器出错（%1）").arg(status));
        QCOMPARE(elsewhere.requests().size(), 0);
        // A redirect says nothing about the session, so the token stays.
        QCOMPARE(panelClient().authToken(), QStringLiteral("secret-token"));
    }

    // The rules for taking a redirect where one is allowed: the status must be a real redirect,
    // there must be a location, the new address must be http or https, and https may not fall back
    // to http.
    void redirectTargets_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("target");  // empty: not taken
        const QString http = QStringLiteral("http://a.example/sub?t=1");
        const QString https = QStringLiteral("https://a.example/sub?t=1");
        QTest::newRow("http to https") << http << 302 << QByteArray("https://b.example/s")
                                       << QStringLiteral("https://b.example/s");
        QTest::newRow("http to http") << http << 301 << QByteArray("http://b.example/s")
                                      << QStringLiteral("http://b.example/s");
        QTest::newRow("https to https") << https << 308 << QByteArray("https://b.example/s")
                                        << QStringLiteral("https://b.example/s");
        // Resolved against the address it came from: scheme and host stay, while the path and the
        // old query t=1 give way to the new ones.
        QTest::newRow("relative") << https << 303 << QByteArray("/other?x=2")
                                  << QStringLiteral("https://a.example/other?x=2");
        QTest::newRow("https to http")
            << https << 302 << QByteArray("http://b.example/s") << QString();
        QTest::newRow("to another scheme")
            << http << 302 << QByteArray("ftp://b.example/s") << QString();
        QTest::newRow("to a file") << http << 307 << QByteArray("file:///etc/passwd") << QString();
        QTest::newRow("no location") << http << 302 << QByteArray() << QString();
        QTest::newRow("not a redirect")
            << http << 200 << QByteArray("https://b.example/s") << QString();
        // 304 lies among the redirect codes but is none, so testing for 300 to 399 would wrongly
        // take it.
        QTest::newRow("not modified")
            << http << 304 << QByteArray("https://b.example/s") << QString();
    }
    void redirectTargets()
    {
        QFETCH(QString, from);
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(QString, target);
        const auto found = redirectTarget(QUrl(from), status, location);
        // A redirect not taken comes back without a value and is compared as an empty text, as the
        // target column has it.
        QCOMPARE(found ? found->toString() : QString(), target);
    }

    // The rows fix whose words the user sees. A message counts when it comes with status "fail" or
    // from a 422 form check; otherwise the text is the general one with the HTTP status, and 401
    // and 403 mean an expired session whatever the body holds.
    void decodesFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("expired");
        const QByteArray html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
        QTest::newRow("fail with message")
            << 200 << quoted("{'status':'fail','message':'邮箱或密码错误'}")
            << QStringLiteral("邮箱或密码错误") << false;
        QTest::newRow("fail without message")
            << 200 << quoted("{'status':'fail'}") << QStringLiteral("服务器出错（200）") << false;
        // A page sent with status 200, for instance by a proxy, is no answer of the panel, so
        // success is not judged by the status alone.
        QTest::newRow("html on 200") << 200 << html << QStringLiteral("服务器出错（200）") << false;
        QTest::newRow("list on 200")
            << 200 << QByteArray("[1,2]") << QStringLiteral("服务器出错（200）") << false;
        // The bytes FF and FE do not occur in UTF-8, so the body must be refused and not shown
        // with replacement characters.
        QTest::newRow("not utf-8") << 200 << QByteArray("{\"data\":\"\xff\xfe\"}")
                                   << QStringLiteral("服务器出错（200）") << false;
        QTest::newRow("500 with the panel's message")
            << 500 << quoted("{'status':'fail','message':'数据库繁忙','data':null}")
            << QStringLiteral("数据库繁忙") << false;
        // The framework's own answers, without the panel's envelope, have no
        // words for the user; its form checks (422) carry the panel's.
        QTest::newRow("500 framework json")
            << 500 << quoted("{'message':'遇到了些问题，我们正在进行处理'}")
            << QStringLiteral("服务器出错（500）") << false;
        QTest::newRow("405 framework json")
            << 405
            << quoted(
                   "{'message':'The POST method is not supported for route "
                   "api/v1/user/invite/save. Supported methods: GET, HEAD.'}")
            << QStringLiteral("服务器出错（405）") << false;
        QTest::newRow("404 framework json")
            << 404 << quoted("{'message':'The route api/v1/tovira/invite could not be found.'}")
            << QStringLiteral("服务器出错（404）") << false;
        QTest::newRow("422 form check")
            << 422 << quoted("{'message':'邮箱格式不正确','errors':{'email':['邮箱格式不正确']}}")
            << QStringLiteral("邮箱格式不正确") << false;
        QTest::newRow("400 envelope") << 400
                                      << quoted(
                                             "{'status':'fail','message':'邮箱已在系统中存在',"
                                             "'data':null,'error':null}")
                                      << QStringLiteral("邮箱已在系统中存在") << false;
        QTest::newRow("500 empty")
            << 500 << QByteArray() << QStringLiteral("服务器出错（500）") << false;
        QTest::newRow("404 html") << 404 << html << QStringLiteral("服务器出错（404）") << false;
        // The panel's own message is set aside here for the client's fixed text.
        QTest::newRow("401") << 401 << quoted("{'message':'未登录或登陆已过期'}") << kExpired
                             << true;
        QTest::newRow("403 html") << 403 << html << kExpired << true;
    }
    void decodesFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, expired);
        // Every row starts signed in, so it can show whether the failure kept the token or removed
        // it.
        test::await(panelClient().setAuthToken(QStringLiteral("tok")));
        m_panel->setAnswer(subscribePath, FakeAnswer::raw(body, status));

        const CallResult result = get(endpoint::getSubscribe);
        QVERIFY(result.error);
        QCOMPARE(result.error->message, message);
        QCOMPARE(result.error->sessionExpired, expired);
        // An expired session has to clear both copies, the one in memory and the stored one; any
        // other failure must leave both alone.
        const std::optional<QString> token =
            expired ? std::nullopt : std::optional<QString>(QStringLiteral("tok"));
        QCOMPARE(panelClient().authToken(), token);
        QCOMPARE(storedToken(), token);
    }

    void unauthorizedSignsOutEvenWhenErrorsAreIgnored()
    {
        test::await(panelClient().setAuthToken(QStringLiteral("tok")));
        m_panel->setAnswer(FakePanel::apiPath(endpoint::nodeStatuses),
                           FakeAnswer::fail(QStringLiteral("未登录"), 401));
        // Swallows everything, as a background call might. The token can then be gone only if the
        // client removes it itself before the error reaches its caller.
        auto quietCall = []() -> QCoro::Task<> {
            try {
                co_await panelClient().panelGet(endpoint::nodeStatuses);
            } catch (...) {
            }
        };
        test::await(quietCall());
        QVERIFY(!panelClient().authToken());
        QVERIFY(!storedToken());
    }

    // A token the store did not take is no successful sign-in, a removal it
    // refused no sign-out; a 401 still reports the expiry.
    void storeFailuresAreReported()
    {
        // static_cast does not check the type, so this relies on the tests running with the
        // in-memory store. failWrites then makes both saving and removing fail.
        auto& secrets = static_cast<MemoryCredentialStore&>(SettingsStore::instance().secrets());
        secrets.failWrites = true;
        const auto saveError = tokenStoreError(QStringLiteral("tok"));
        QVERIFY(saveError);
        QCOMPARE(saveError->message, QStringLiteral("无法保存登录信息，请稍后重试"));
        QVERIFY(!storedToken());

        // The store has to accept a token first, or there would be nothing whose removal could be
        // refused.
        secrets.failWrites = false;
        test::await(panelClient().setAuthToken(QStringLiteral("tok")));
        secrets.failWrites = true;
        const auto removalError = tokenStoreError(std::nullopt);
        QVERIFY(removalError);
        QCOMPARE(removalError->message, QStringLiteral("退出登录失败，请稍后重试"));

        m_panel->setAnswer(subscribePath, FakeAnswer::fail(QStringLiteral("未登录"), 401));
        const CallResult expired = get(endpoint::getSubscribe);
        // Switched off before the checks, because a failed one leaves the function at once.
        secrets.failWrites = false;
        QVERIFY(expired.error);
        QVERIFY(expired.error->sessionExpired);
        // The copy in memory goes even though the store refused the removal, so the client stops
        // sending a token the panel has rejected.
        QVERIFY(!panelClient().authToken());
    }

    // Only the panel's errors have words for the user; any other failure is
    // told with the caller's text, else the generic one.
    void failuresBecomeTheUsersText()
    {
        const auto panel = std::make_exception_ptr(PanelError(QStringLiteral("维护中")));
        // Stands for an internal failure with a technical text, which must not reach the user: the
        // caller's text replaces it, or the general one if none is given.
        const auto other = std::make_exception_ptr(std::runtime_error("settings.json: not a map"));
        QCOMPARE(userFailureText(panel, QStringLiteral("加载失败")), QStringLiteral("维护中"));
        QCOMPARE(userFailureText(other, QStringLiteral("加载失败")), QStringLiteral("加载失败"));
        QCOMPARE(userFailureText(other), QStringLiteral("操作失败，请稍后重试"));
        QVERIFY(isPanelError(panel));
        QVERIFY(!isPanelError(other));
    }

    // The expected data sits under "v" because QJsonDocument reads only an object or an array at
    // the top, and one of the rows expects a bare string.
    void decodesSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("success") << 200 << quoted("{'status':'success','data':{'a':1}}")
                                 << quoted("{'v':{'a':1}}");
        QTest::newRow("201 without status") << 201 << quoted("{'data':[1]}") << quoted("{'v':[1]}");
        // Only the text "fail" marks a failure; a status that is missing or is a number does not.
        QTest::newRow("status of another kind")
            << 200 << quoted("{'status':1,'data':'x'}") << quoted("{'v':'x'}");
        // The expected object has no "v", so the value read from it is undefined. The client must
        // return undefined as well, since that does not compare equal to null.
        QTest::newRow("no data") << 200 << quoted("{'status':'success'}") << QByteArray("{}");
    }
    void decodesSuccess()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, data);
        m_panel->setAnswer(subscribePath, FakeAnswer::raw(body, status, "application/json"));
        const CallResult result = get(endpoint::getSubscribe);
        QVERIFY(!result.error);
        QCOMPARE(result.data, QJsonDocument::fromJson(data).object().value(QLatin1String("v")));
    }

    // The order is part of the check, with Authorization last and left out when there is no token
    // to send.
    void sendsHeadersInOrder_data()
    {
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QByteArrayList>("names");
        const QByteArrayList signedNames{"X-Tovira-Build", "X-Tovira-Platform", "X-Tovira-Ts",
                                         "X-Tovira-Sig", "Accept"};
        QTest::newRow("signed out") << std::optional<QString>() << signedNames;
        QTest::newRow("signed in") << std::optional<QString>(QStringLiteral("tok-123"))
                                   << (signedNames + QByteArrayList{"Authorization"});
        // A token that would split the header is not sent at all.
        QTest::newRow("token with a line break")
            << std::optional<QString>(QStringLiteral("tok\r\nX-Injected: 1")) << signedNames;
    }
    void sendsHeadersInOrder()
    {
        QFETCH(std::optional<QString>, token);
        QFETCH(QByteArrayList, names);
        test::await(panelClient().setAuthToken(token));
        // Stops the clock at a known second, so the timestamp header can be compared with a fixed
        // number.
        Clock::instance().setNow([] { return kFixedNow; });

        QVERIFY(!get(endpoint::getSubscribe).error);
        const FakeRequest request = m_panel->requests().constLast();
        QCOMPARE(panelHeaderNames(request), names);
        QCOMPARE(request.header("X-Tovira-Build"), QByteArray("200011"));
        QCOMPARE(request.header("X-Tovira-Platform"), QByteArray("windows"));
        QCOMPARE(request.header("X-Tovira-Ts"), QByteArray("1700000000"));
        // Checks the form only, 64 lower-case hex digits. Whether the value is right is decided by
        // the fake panel, which reports it in signatureValid.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(QString::fromLatin1(request.header("X-Tovira-Sig")))
                    .hasMatch());
        QVERIFY(request.signatureValid);
        QCOMPARE(request.header("Accept"), QByteArray("application/json"));
        // The header holds the bare token with no scheme word before it. The token is dereferenced
        // only in the row that expects the header, so the signed-out row does not touch an empty
        // optional.
        QCOMPARE(request.header("Authorization"),
                 names.contains("Authorization") ? token->toUtf8() : QByteArray());
        QVERIFY(!request.hasHeader("X-Injected"));
    }

    void tokenIsStoredAndRestored()
    {
        test::await(panelClient().setAuthToken(QStringLiteral("tok")));
        QCOMPARE(storedToken(), QStringLiteral("tok"));
        // Changes the stored copy behind the client's back. If restoreAuthToken() kept what is in
        // memory, the old value would still be there.
        test::await(SettingsStore::instance().secrets().write(kAuthData, QStringLiteral("other")));
        test::await(panelClient().restoreAuthToken());
        QCOMPARE(panelClient().authToken(), QStringLiteral("other"));
    }

    void sendsFormFieldsAndQueries()
    {
        // Characters that a form gives a meaning to. Sent as it is, a plus would be read as a
        // space and an ampersand would split the password in two, so the panel must get back
        // exactly what was passed in.
        const FormFields fields{{QStringLiteral("email"), QStringLiteral("a+b@example.com")},
                                {QStringLiteral("password"), QStringLiteral("p&ss= 密码%")}};
        QVERIFY(!post(endpoint::login, fields).error);
        const FakeRequest login = m_panel->requests().constLast();
        QCOMPARE(login.method, QByteArray("POST"));
        QCOMPARE(login.path, FakePanel::apiPath(endpoint::login));
        QVERIFY(login.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(login.fields, fields);

        // A bare number as data, to show that the client does not insist on an object or a list.
        m_panel->setAnswer(FakePanel::apiPath(endpoint::orderCheck), FakeAnswer::data(3));
        const CallResult check =
            get(endpoint::orderCheck, {{QStringLiteral("trade_no"), QStringLiteral("2026 1+2")}});
        QCOMPARE(check.data, QJsonValue(3));
        const FakeRequest request = m_panel->requests().constLast();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.query.queryItemValue(QStringLiteral("trade_no"), QUrl::FullyDecoded),
                 QStringLiteral("2026 1+2"));
    }

    void signatureChangesWithTheSecond()
    {
        QDateTime now = kFixedNow;
        // Holds now by reference, so moving the variable moves the client's clock. cleanup()
        // removes the function once the variable is gone.
        Clock::instance().setNow([&now] { return now; });
        // Joins the timestamp and the signature with a space, which occurs in neither, so split()
        // below gets both back.
        auto signatureOfNextCall = [this] {
            get(endpoint::getSubscribe);
            const FakeRequest request = m_panel->requests().constLast();
            return request.header("X-Tovira-Ts") + ' ' + request.header("X-Tovira-Sig");
        };
        const QByteArray first = signatureOfNextCall();
        // Still second 1700000000, so both values must be the same. This also shows that nothing
        // random goes into the signature.
        now = now.addMSecs(900);
        QCOMPARE(signatureOfNextCall(), first);
        // Now 1000 ms after the start, which is second 1700000001, so the timestamp and with it
        // the signature must change.
        now = now.addMSecs(100);
        const QByteArray next = signatureOfNextCall();
        QVERIFY(next.split(' ')[0] != first.split(' ')[0]);
        QVERIFY(next.split(' ')[1] != first.split(' ')[1]);
        QVERIFY(m_panel->requests().constLast().signatureValid);
    }

    // Tests the fake panel itself. If it accepted any signature, the signatureValid checks of the
    // other tests would prove nothing.
    void fakePanelRefusesBadSignatures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");
        QTest::newRow("as signed") << QString() << 200;
        QTest::newRow("no signature") << QStringLiteral("drop-sig") << 403;
        QTest::newRow("other timestamp") << QStringLiteral("shift-ts") << 403;
        QTest::newRow("other key") << QStringLiteral("key") << 403;
        QTest::newRow("no headers") << QStringLiteral("none") << 403;
    }
    void fakePanelRefusesBadSignatures()
    {
        QFETCH(QString, change);
        QFETCH(int, status);
        HttpHeaders headers = signedHeaders();
        // This change and the next depend on the order that signedHeaders() uses: the signature
        // comes last and the timestamp is at index 2.
        if (change == QLatin1String("drop-sig"))
            headers.removeLast();
        if (change == QLatin1String("shift-ts"))
            headers[2].second = QByteArray::number(headers[2].second.toLongLong() + 1);
        // Changes the key on the panel's side. The request stays correctly signed with the
        // client's key, but the panel now computes another value.
        if (change == QLatin1String("key"))
            m_panel->setSigningKey(QByteArray(48, 'k'));
        if (change == QLatin1String("none"))
            headers.clear();

        // Sent directly, because the client would add correct headers of its own and turn the 403
        // into an expired session, hiding the panel's answer.
        const HttpResponse response = test::await(
            sendHttpRequest(HttpMethod::get, QUrl(m_panel->baseAddress() + subscribePath), headers,
                            kPanelCallLimits));
        QCOMPARE(response.status, status);
        QCOMPARE(m_panel->requests().constLast().signatureValid, status == 200);
        // The message shows that the 403 came from the signature check and not from some other
        // refusal.
        if (status == 403)
            QCOMPARE(parseJsonBody(response.body).toObject().value(QLatin1String("message")),
                     QJsonValue(QStringLiteral("签名校验失败")));
    }
};

// The class is declared in a source file, so the generated .moc has to be included after it for
// its signals and slots to be linked in.
QTEST_GUILESS_MAIN(TestPanelClient)
#include "tst_panelclient.moc"
