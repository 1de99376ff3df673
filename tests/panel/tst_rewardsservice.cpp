/*
 * Runs the invite, rewards, check-in, transfer and redeem calls against a fake HTTP panel, and
 * checks both the decoded results and the requests the panel recorded. Every test starts with a
 * fresh PanelFixture; a test that needs another answer puts it in place with setAnswer() before
 * the call, then awaits the call through run(), whose result tells a value, a panel error and a
 * failed conversion apart. Some tests skip the panel and hand JSON straight to the parse
 * functions, which pins down the decoding rules without any network in between.
 */
#include "ServiceTestSupport.h"
#include "app/models/InviteParser.h"
#include "app/models/RewardsInfo.h"
#include "panel/PanelClient.h"
#include "panel/RewardsService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tovira;
using namespace Qt::StringLiterals;
using tovira::test::dataAnswer;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::PanelFixture;
using tovira::test::quoted;
using tovira::test::run;

// Table cells travel as QVariant, which needs the type known to the meta-type system. The macro
// specialises a template, so it has to stand outside the namespaces and ahead of the first column
// that uses the type.
Q_DECLARE_METATYPE(tovira::test::FakeAnswer)

namespace {

// Text that does not parse, or whose top level is no object, comes back as an empty object instead
// of an error. A typo in a literal therefore shows up only as default values in the parsed result.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(quoted(json)).object();
}

}  // namespace

// QtTest runs the private slots as tests, except init() and cleanup(), which are hooks, and the
// slots ending in _data, which fill the table for the slot of the same name. The helpers sit in
// the plain private section so that they are not run as tests.
class TestRewardsService : public QObject {
    Q_OBJECT

private:
    // Holds a fixture only between init() and cleanup(); panel() and defaultSite() dereference it
    // unchecked and must not be used outside a running test.
    std::unique_ptr<PanelFixture> m_fixture;
    FakePanel& panel() { return m_fixture->panel; }
    // The site link expected when the invite data comes from the standard endpoints, which supply
    // none of their own.
    QString defaultSite() const { return m_fixture->panel.baseAddress() + u"/app/"_s; }

private slots:
    // Called before every test function and again before every data row, so the request counts
    // start at zero and no overridden answer leaks from one row into the next.
    void init()
    {
        m_fixture = std::make_unique<PanelFixture>();
        // Awaited so that the token is in place before the test body sends its first request.
        test::await(panelClient().setAuthToken(u"token"_s));
    }
    void cleanup() { m_fixture.reset(); }

    void inviteFromTheProgramsOwnEndpoint()
    {
        const auto info = run(fetchInviteInfo());
        QVERIFY(info.value);
        QCOMPARE(info.value->code, u"K7Q2M9XA"_s);
        QCOMPARE(info.value->count, qint64(2));
        QCOMPARE(info.value->perInviteDays, qint64(3));
        QCOMPARE(info.value->inviteeDays, qint64(1));
        QCOMPARE(info.value->milestones.size(), 2);
        QCOMPARE(info.value->milestones[1].count, qint64(20));
        QCOMPARE(info.value->milestones[1].days, qint64(60));
        QCOMPARE(info.value->invitees.size(), 2);
        QCOMPARE(info.value->invitees[0].email, u"ch***@gmail.com"_s);
        QVERIFY(info.value->invitees[0].createdAt);
        QCOMPARE(info.value->commissionRate, qint64(20));
        // This link differs from defaultSite(), so the check also shows that the link in the
        // answer wins over the default.
        QCOMPARE(info.value->siteUrl, panel().baseAddress() + u"/i/K7Q2M9XA"_s);
        // A good answer from the first endpoint must be enough; any request here would mean the
        // fallback ran without need.
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteFetch)), 0);
    }

    // Each row spoils the first endpoint in another way: an HTTP error, data of the wrong shape,
    // or a connection that breaks off. All of them must lead to the same fallback result.
    void inviteFallsBackToTheStandardEndpoints_data()
    {
        QTest::addColumn<FakeAnswer>("own");
        QTest::newRow("404") << FakeAnswer::json(QJsonObject{{"message", "Not Found"}}, 404);
        QTest::newRow("500") << FakeAnswer::fail(u"服务器维护中"_s, 500);
        QTest::newRow("data a list") << dataAnswer("[1]");
        QTest::newRow("data a number") << dataAnswer("3");
        // One nested value of the wrong type discards the whole answer: the readable code 'A' must
        // not survive, and the test expects K7Q2M9XA from the fallback.
        QTest::newRow("milestones a number") << dataAnswer("{'code':'A','milestones':4}");
        QTest::newRow("invitee not an object") << dataAnswer("{'code':'A','invitees':[1]}");
        // Numbers written as text are accepted elsewhere, but this text has no integer value, so
        // it counts as a failed conversion and not as zero.
        QTest::newRow("count without integer value") << dataAnswer("{'count':'NaN'}");
        QTest::newRow("dropped") << FakeAnswer::dropped();
    }
    void inviteFallsBackToTheStandardEndpoints()
    {
        QFETCH(FakeAnswer, own);
        panel().setAnswer(PanelFixture::path(endpoint::toviraInvite), own);
        const auto info = run(fetchInviteInfo());
        QVERIFY2(info.value, qPrintable(info.errorText()));
        QCOMPARE(info.value->code, u"K7Q2M9XA"_s);
        // The count 4 and the rate 15 differ from the 2 and 20 of the first endpoint, so these
        // checks show which source was used. The day values and lists have no source in the
        // standard data and stay zero or empty.
        QCOMPARE(info.value->count, qint64(4));
        QCOMPARE(info.value->commissionRate, qint64(15));
        QCOMPARE(info.value->perInviteDays, qint64(0));
        QCOMPARE(info.value->inviteeDays, qint64(0));
        QVERIFY(info.value->milestones.isEmpty());
        QVERIFY(info.value->invitees.isEmpty());
        QCOMPARE(info.value->siteUrl, defaultSite());
        // The account already has a code, so the fallback must only read and never create another
        // one.
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteSave)), 0);
    }

    void inviteFallbackCreatesTheFirstCode()
    {
        // The empty code list makes the call go through three steps: fetch finds nothing, save
        // creates a code, and a second fetch reads it. Hence one save and two fetches below.
        panel().setAnswer(PanelFixture::path(endpoint::toviraInvite), FakeAnswer::fail({}, 404));
        panel().setInviteCodes({});
        const auto info = run(fetchInviteInfo());
        QVERIFY(info.value);
        QCOMPARE(info.value->code, u"NEW1CODE"_s);
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteSave)), 1);
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteFetch)), 2);
    }

    // On the panel by itself the code is made by a GET route: the POST meets
    // the framework's 405 and the same call goes once more as GET.
    void inviteOnThePlainPanelCreatesTheCodeByGet()
    {
        panel().useStandardPanel(false);
        const auto info = run(fetchInviteInfo());
        QVERIFY2(info.value, qPrintable(info.errorText()));
        QCOMPARE(info.value->code, u"NEW1CODE"_s);
        QCOMPARE(info.value->commissionRate, qint64(15));
        // Exactly one code on the panel shows that the refused POST created nothing and the GET
        // created a single code.
        QCOMPARE(panel().inviteCodes(), QStringList{u"NEW1CODE"_s});
        QList<QByteArray> methods;
        for (const auto& request : panel().requests(PanelFixture::path(endpoint::inviteSave)))
            methods.append(request.method);
        QCOMPARE(methods, (QList<QByteArray>{"POST", "GET"}));
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteFetch)), 2);
    }

    // Only a 405 sends the call again; any other refusal is the answer.
    void inviteSaveRefusalIsNotRetried()
    {
        panel().setAnswer(PanelFixture::path(endpoint::toviraInvite), FakeAnswer::fail({}, 404));
        // With no code to read, the call has to try the save, which is what brings it to the
        // refusal set next.
        panel().setInviteCodes({});
        panel().setAnswer(PanelFixture::path(endpoint::inviteSave),
                          FakeAnswer::fail(u"已达到创建数量上限"_s, 400));
        const auto info = run(fetchInviteInfo());
        QVERIFY(!info.value);
        QCOMPARE(info.errorText(), u"已达到创建数量上限"_s);
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteSave)), 1);
    }

    // A 401 is the exception to the fallback. Where a 404 or 500 moves on to the standard
    // endpoints, this one must surface at once, with the program's own wording in place of the
    // panel's and without a single fallback request.
    void inviteExpiredSignInIsNotHidden()
    {
        panel().setAnswer(PanelFixture::path(endpoint::toviraInvite),
                          FakeAnswer::fail(u"未登录或登陆已过期"_s, 401));
        const auto info = run(fetchInviteInfo());
        QVERIFY(info.panelError);
        QVERIFY(info.panelError->sessionExpired);
        QCOMPARE(info.errorText(), u"登录已过期，请重新登录"_s);
        QCOMPARE(panel().requestCount(PanelFixture::path(endpoint::inviteFetch)), 0);
    }

    // Here both sources fail, so nothing is left to fall back to. The conversion column separates
    // answers that cannot be decoded from a refusal by the panel, which keeps its message.
    void inviteFallbackFailureIsRaised_data()
    {
        QTest::addColumn<FakeAnswer>("fallback");
        QTest::addColumn<bool>("conversion");
        QTest::newRow("refused") << FakeAnswer::fail(u"邀请功能已关闭"_s, 400) << false;
        QTest::newRow("codes a number") << dataAnswer("{'codes':1,'stat':[]}") << true;
        QTest::newRow("stat an object") << dataAnswer("{'codes':[{'code':'A'}],'stat':{}}") << true;
        QTest::newRow("code not an object") << dataAnswer("{'codes':['A']}") << true;
        QTest::newRow("data a list") << dataAnswer("[]") << true;
    }
    void inviteFallbackFailureIsRaised()
    {
        QFETCH(FakeAnswer, fallback);
        QFETCH(bool, conversion);
        panel().setAnswer(PanelFixture::path(endpoint::toviraInvite), FakeAnswer::fail({}, 404));
        panel().setAnswer(PanelFixture::path(endpoint::inviteFetch), fallback);
        // Saving is made to succeed, so a failure can only stem from the fetched data.
        panel().setAnswer(PanelFixture::path(endpoint::inviteSave), FakeAnswer::data(true));
        const auto info = run(fetchInviteInfo());
        QVERIFY(!info.value);
        QCOMPARE(info.conversionFailed, conversion);
        if (!conversion)
            QCOMPARE(info.errorText(), u"邀请功能已关闭"_s);
    }

    // The statistics are read by position: in [4,0,1200,15,300] the first element gives the count
    // 4 and the fourth the rate 15. With three elements the rate is missing and becomes 0. Of
    // several codes the first is taken.
    void standardInviteStatistics_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("code");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("rate");
        QTest::newRow("five elements") << quoted(
                                              "{'codes':[{'code':'A'},{'code':'B'}],"
                                              "'stat':[4,0,1200,15,300]}")
                                       << "A" << qint64(4) << qint64(15);
        QTest::newRow("three elements") << quoted("{'codes':[{'code':'A'}],'stat':[4,0,1200]}")
                                        << "A" << qint64(4) << qint64(0);
        QTest::newRow("none") << quoted("{}") << "" << qint64(0) << qint64(0);
        // Types are converted leniently in both directions: the number 7 becomes the code "7", and
        // the texts '2' and '10' become integers.
        QTest::newRow("numbers as text") << quoted("{'codes':[{'code':7}],'stat':['2',0,0,'10']}")
                                         << "7" << qint64(2) << qint64(10);
    }
    void standardInviteStatistics()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, code);
        QFETCH(qint64, count);
        QFETCH(qint64, rate);
        const InviteInfo info =
            parseStandardInviteInfo(QJsonDocument::fromJson(json).object(), u"https://s/app/"_s);
        QCOMPARE(info.code, code);
        QCOMPARE(info.count, count);
        QCOMPARE(info.commissionRate, rate);
        QCOMPARE(info.siteUrl, u"https://s/app/"_s);
    }

    // An empty site_url is treated like a missing one and gives way to the default passed in. A
    // creation time of 0, a negative one or none at all leaves the invitee without a date, while 1
    // already counts as a date.
    void ownInviteDefaults_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("site");
        QTest::addColumn<int>("dated");  // invitees with a date
        QTest::newRow("empty site")
            << quoted("{'site_url':'','invitees':[{'created_at':0}]}") << "https://s/app/" << 0;
        QTest::newRow("missing site")
            << quoted("{'invitees':[{'created_at':-5},{'email':'a'}]}") << "https://s/app/" << 0;
        QTest::newRow("dates") << quoted(
                                      "{'site_url':'https://x/i','invitees':"
                                      "[{'created_at':1},{'created_at':'1700000000'}]}")
                               << "https://x/i" << 2;
        // Null lists are read as empty lists, unlike a number in the same place, which fails the
        // conversion.
        QTest::newRow("lists null")
            << quoted("{'milestones':null,'invitees':null}") << "https://s/app/" << 0;
    }
    void ownInviteDefaults()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, site);
        QFETCH(int, dated);
        const InviteInfo info =
            parseInviteInfo(QJsonDocument::fromJson(json).object(), u"https://s/app/"_s);
        QCOMPARE(info.siteUrl, site);
        int withDate = 0;
        for (const InvitedFriend& invitee : info.invitees) withDate += invitee.createdAt ? 1 : 0;
        QCOMPARE(withDate, dated);
        // Only the row with dates has a dated second invitee; in the others the index or the date
        // would be missing.
        if (dated)
            QCOMPARE(info.invitees[1].createdAt->toSecsSinceEpoch(), qint64(1700000000));
    }

    // A section that is null or missing decodes to defaults, but one of the wrong type is an
    // error. The same strictness holds inside a section: a single bad list item such as 'NaN'
    // fails the entire record.
    void rewardsRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("sections null") << quoted("{'checkin':null}") << true;
        QTest::newRow("sections missing") << quoted("{}") << true;
        QTest::newRow("checkin a number") << quoted("{'checkin':3}") << false;
        QTest::newRow("checkin a list") << quoted("{'checkin':[]}") << false;
        QTest::newRow("commission a text") << quoted("{'commission':'x'}") << false;
        QTest::newRow("rewards an object") << quoted("{'checkin':{'rewards_mb':{}}}") << false;
        QTest::newRow("reward without integer value")
            << quoted("{'checkin':{'rewards_mb':[50,'NaN']}}") << false;
        QTest::newRow("balance without integer value")
            << quoted("{'commission':{'balance':'-Infinity'}}") << false;
    }
    void rewardsRecord()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const QJsonObject data = QJsonDocument::fromJson(json).object();
        if (decodes) {
            const RewardsInfo info = parseRewardsInfo(data);
            QVERIFY(!info.checkinEnabled);
            QVERIFY(info.rewardsMb.isEmpty());
            QCOMPARE(info.balance, qint64(0));
        } else {
            // Passes only if this exception type is thrown; a normal return or an unrelated
            // exception fails the row.
            QVERIFY_THROWS_EXCEPTION(JsonConversionError, parseRewardsInfo(data));
        }
    }

    // Flags and numbers follow different rules. The text 'true' and the number 1 leave a flag off,
    // and only a JSON true sets it, whereas '4' and '3680' are accepted as integers. Fractions are
    // rounded: 1023.5 becomes 1024.
    void rewardsFlagsAreJsonTrueOnly()
    {
        const RewardsInfo info = parseRewardsInfo(
            object("{'checkin':{'enabled':'true','today_done':1,'can':true,'streak':'4',"
                   "'month_mb':1023.5,'rewards_mb':[50,'100']},"
                   "'commission':{'balance':'3680','total':5240,'paid_friends':2}}"));
        QVERIFY(!info.checkinEnabled);
        QVERIFY(!info.todayDone);
        QVERIFY(info.canCheckIn);
        QCOMPARE(info.streak, qint64(4));
        QCOMPARE(info.monthMb, qint64(1024));
        QCOMPARE(info.rewardsMb, (QList<qint64>{50, 100}));
        QCOMPARE(info.balance, qint64(3680));
        QCOMPARE(info.total, qint64(5240));
        QCOMPARE(info.paidFriends, qint64(2));
    }

    void rewardsOverTheWire_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("default") << FakeAnswer() << true;
        QTest::newRow("data a list") << dataAnswer("[{'checkin':{}}]") << false;
        // Null is tolerated for a section inside the record, but not for the record as a whole.
        QTest::newRow("data null") << dataAnswer("null") << false;
        QTest::newRow("checkin a number") << dataAnswer("{'checkin':1}") << false;
    }
    void rewardsOverTheWire()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, decodes);
        // A default-built answer marks the row that keeps the panel's built-in reply; installing
        // it would replace that reply with an empty one.
        if (!answer.body.isEmpty())
            panel().setAnswer(PanelFixture::path(endpoint::rewards), answer);
        const auto rewards = run(fetchRewards());
        QCOMPARE(rewards.conversionFailed, !decodes);
        if (decodes) {
            QVERIFY(rewards.value->checkinEnabled);
            QCOMPARE(rewards.value->rewardsMb.size(), 7);
            QCOMPARE(rewards.value->balance, qint64(1250));
        }
    }

    // A missing mb is a successful check-in worth 0, while data that is no object fails to decode.
    // Even a bare true is rejected, although it could be taken for success.
    void checkIn_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<qint64>("mb");
        QTest::addColumn<QString>("error");  // "conversion": a decoding failure
        QTest::newRow("default") << FakeAnswer() << qint64(100) << "";
        QTest::newRow("mb as text") << dataAnswer("{'mb':'50'}") << qint64(50) << "";
        QTest::newRow("no mb") << dataAnswer("{}") << qint64(0) << "";
        QTest::newRow("already") << FakeAnswer::fail(u"今天已经签到过了"_s, 400) << qint64(0)
                                 << "今天已经签到过了";
        QTest::newRow("data a number") << dataAnswer("100") << qint64(0) << "conversion";
        QTest::newRow("data true") << dataAnswer("true") << qint64(0) << "conversion";
    }
    void checkIn()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(qint64, mb);
        QFETCH(QString, error);
        if (!answer.body.isEmpty())
            panel().setAnswer(PanelFixture::path(endpoint::checkIn), answer);
        // The qualification is needed because inside this slot the plain name means the slot
        // itself.
        const auto result = run(tovira::checkIn());
        if (error == u"conversion"_s) {
            QVERIFY(result.conversionFailed);
        } else {
            QCOMPARE(result.errorText(), error);
            // A refused check-in has no value and is compared as 0, so it is the error text that
            // tells it from the "no mb" row.
            QCOMPARE(result.value.value_or(0), mb);
        }
        // Checked for failing rows too: whatever the outcome, the check-in is one POST without
        // fields and is not repeated.
        const auto sent = panel().requests(PanelFixture::path(endpoint::checkIn));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        QVERIFY(sent[0].fields.isEmpty());
    }

    void transferPostsTheAmount()
    {
        QVERIFY(run(transferToBalance(1250)).done);
        const auto sent = panel().requests(PanelFixture::path(endpoint::transfer));
        QCOMPARE(sent.size(), 1);
        // The amount goes out as the same whole number the caller gave, with no change of unit.
        QCOMPARE(sent[0].field(u"transfer_amount"_s), u"1250"_s);
        // Replaces the answer only after the first transfer has succeeded, so one test covers both
        // outcomes.
        panel().setAnswer(PanelFixture::path(endpoint::transfer),
                          FakeAnswer::fail(u"余额不足"_s, 400));
        QCOMPARE(run(transferToBalance(5)).errorText(), u"余额不足"_s);
    }

    void redeem_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QStringList>("result");  // kind, message, code; empty: fails
        QTest::addColumn<QString>("error");
        QTest::newRow("gift") << FakeAnswer() << QStringList{"gift", "已到账：流量 +1 GB", ""}
                              << "";
        QTest::newRow("coupon") << dataAnswer(
                                       "{'type':'coupon','message':'优惠码已保存',"
                                       "'code':'SPRING10'}")
                                << QStringList{"coupon", "优惠码已保存", "SPRING10"} << "";
        // Missing fields become empty strings and the call still succeeds. Three empty strings in
        // the result column therefore mean success, while an empty list means failure.
        QTest::newRow("fields missing") << dataAnswer("{}") << QStringList{"", "", ""} << "";
        QTest::newRow("used") << FakeAnswer::fail(u"这个兑换码你已经用过了"_s, 400) << QStringList{}
                              << "这个兑换码你已经用过了";
        // This failure carries no error text, so only the absent value sets it apart from a
        // success.
        QTest::newRow("data a list") << dataAnswer("['gift']") << QStringList{} << "";
    }
    void redeem()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QStringList, result);
        QFETCH(QString, error);
        if (!answer.body.isEmpty())
            panel().setAnswer(PanelFixture::path(endpoint::redeem), answer);
        const auto redeemed = run(redeemCode(u"GIFT-2026"_s));
        QCOMPARE(redeemed.errorText(), error);
        QCOMPARE(bool(redeemed.value), !result.isEmpty());
        if (redeemed.value) {
            QCOMPARE(
                (QStringList{redeemed.value->kind, redeemed.value->message, redeemed.value->code}),
                result);
        }
        // Stands outside the branch because the code must reach the panel unchanged even when the
        // answer is a refusal.
        QCOMPARE(panel().requests(PanelFixture::path(endpoint::redeem))[0].field(u"code"_s),
                 u"GIFT-2026"_s);
    }
};

// The network calls need an event loop but no windows, so a core application is enough. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestRewardsService)
#include "tst_rewardsservice.moc"
