/*
 * Drives the update check from both ends: decideUpdateOffer is fed parsed manifests directly,
 * while checkForUpdate and maybeCheckForUpdate run against a FakePanel that serves the manifest
 * over HTTP. An offer that survives goes to the installed presenter, here a spy that records it
 * and can hold its dialog open. The presenter, the check's state and the clock are reached through
 * free functions or a singleton, so they are set up before a test and unhooked after it. Time
 * comes from m_now, which a test moves by hand.
 */
#include "ServiceTestSupport.h"
#include "app/base/Clock.h"
#include "panel/UpdateCheck.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <qcoro/qcorotimer.h>

using namespace tovira;
using namespace Qt::StringLiterals;
using tovira::test::FakeAnswer;
using tovira::test::FakePanel;
using tovira::test::PanelFixture;
using tovira::test::quoted;

// Lets FakeAnswer be a column type in the data table of manifestOverTheWire.
Q_DECLARE_METATYPE(tovira::test::FakeAnswer)

namespace {

const QString kManifestPath = u"/app/desktop/version.json"_s;

// Records the offers shown; a dialog stays open until `close` is called.
struct PresenterSpy {
    QList<UpdateOffer> shown;
    bool keepOpen = false;
    std::shared_ptr<QTimer> closer = std::make_shared<QTimer>();

    // The returned lambda holds a pointer to this spy, so the presenter must be uninstalled before
    // the spy is destroyed; cleanup() keeps that order.
    UpdateOfferPresenter presenter()
    {
        return [this](UpdateOffer offer) -> QCoro::Task<> {
            shown.append(offer);
            if (keepOpen) {
                closer->setSingleShot(true);
                // One hour is far beyond a test's run, so in practice the dialog ends through
                // close(), which restarts the same timer at 0 ms and lets the coroutine go on at
                // the next pass of the event loop.
                closer->start(3600'000);
                co_await qCoro(closer.get()).waitForTimeout();
            }
        };
    }
    void close() { closer->start(0); }
};

}  // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<PresenterSpy> m_spy;
    // The clock's lambda reads this field at each call, so adding seconds to it moves the app's
    // time at once.
    QDateTime m_now;
    FakePanel& panel() { return m_fixture->panel; }

    // The manifests are written with single quotes for legibility; quoted() has to turn them into
    // real JSON before the panel serves them.
    void serveManifest(const char* json)
    {
        panel().setAnswer(kManifestPath, FakeAnswer::raw(quoted(json), 200, "application/json"));
    }

private slots:
    // QTest runs this before each test function and each data row, so rows don't see each other's
    // requests or offers.
    void init()
    {
        m_fixture = std::make_unique<PanelFixture>();
        m_spy = std::make_unique<PresenterSpy>();
        setUpdateOfferPresenter(m_spy->presenter());
        // A check time left by an earlier test would lie at or after the m_now set below, and
        // firstResumeChecks would then be held back by the ten-minute gap.
        resetUpdateCheckState();
        m_now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        Clock::instance().setNow([this] { return m_now; });
    }
    // The presenter and the clock point into the spy and this object, so they are cleared before
    // the spy goes.
    void cleanup()
    {
        setUpdateOfferPresenter({});
        Clock::instance().setNow({});
        m_spy.reset();
        m_fixture.reset();
    }

    // The rows take 200011 as the running build: 200011 gives no offer, 200012 does. Where
    // `offered` is false the remaining columns are not compared.
    void decision_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("download");  // "default": the panel's download page
        QTest::addColumn<QString>("notes");
        QTest::newRow("same build") << quoted("{'build':200011}") << false << false << ""
                                    << "";
        QTest::newRow("older build")
            << quoted("{'build':199999,'force':true}") << false << false << ""
            << "";
        QTest::newRow("no build") << quoted("{'version':'9.9.9'}") << false << false << ""
                                  << "";
        QTest::newRow("newer build")
            << quoted("{'build':200012,'win':'https://d.example/setup.exe','notes':'修复'}") << true
            << false << "https://d.example/setup.exe"
            << "修复";
        // The fraction is cut off, not rounded: 200011.9 counts as 200011, which is not newer,
        // while 200012.9 below counts as 200012 and is.
        QTest::newRow("fraction dropped") << quoted("{'build':200011.9}") << false << false << ""
                                          << "";
        QTest::newRow("fraction above")
            << quoted("{'build':200012.9}") << true << false << "default"
            << "";
        QTest::newRow("build as text") << quoted("{'build':'200012'}") << false << false << ""
                                       << "";
        // An update is forced when the running build lies below min_build: 200011 < 200012. With
        // min_build equal to 200011, or 200011.99 cut to 200011, the offer stays optional.
        QTest::newRow("min_build above")
            << quoted("{'build':200013,'min_build':200012}") << true << true << "default"
            << "";
        QTest::newRow("min_build equal")
            << quoted("{'build':200013,'min_build':200011}") << true << false << "default"
            << "";
        QTest::newRow("min_build fraction")
            << quoted("{'build':200013,'min_build':200011.99}") << true << false << "default"
            << "";
        QTest::newRow("force true")
            << quoted("{'build':200012,'force':true}") << true << true << "default"
            << "";
        // Force takes effect as the JSON value true; the text 'true' and the number 1 leave the
        // offer in place but optional.
        QTest::newRow("force as text")
            << quoted("{'build':200012,'force':'true'}") << true << false << "default"
            << "";
        QTest::newRow("force as 1")
            << quoted("{'build':200012,'force':1}") << true << false << "default"
            << "";
        // Null is treated like a missing key, so the download falls back to the panel's page and
        // the notes are empty.
        QTest::newRow("win null") << quoted("{'build':200012,'win':null,'notes':null}") << true
                                  << false << "default"
                                  << "";
        // A value of the wrong type voids the whole offer, even though the build is newer. Compare
        // the local file and command rows below: there `win` is text, so the offer stands and just
        // the address is replaced by the panel's page.
        QTest::newRow("win a number") << quoted("{'build':200012,'win':5}") << false << false << ""
                                      << "";
        QTest::newRow("notes a list")
            << quoted("{'build':200012,'notes':['a']}") << false << false << ""
            << "";
        QTest::newRow("min_build as text")
            << quoted("{'build':200012,'min_build':'200012'}") << false << false << ""
            << "";
        QTest::newRow("win a local file")
            << quoted("{'build':200012,'win':'file:///C:/x.exe'}") << true << false << "default"
            << "";
        QTest::newRow("win a command")
            << quoted("{'build':200012,'win':'calc.exe'}") << true << false << "default"
            << "";
    }
    void decision()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, offered);
        QFETCH(bool, forced);
        QFETCH(QString, download);
        QFETCH(QString, notes);
        const QJsonObject json = QJsonDocument::fromJson(manifest).object();
        const auto offer = decideUpdateOffer(json, u"https://panel.example"_s);
        QCOMPARE(bool(offer), offered);
        // The comparison above has already shown that no offer was expected here, and there is
        // nothing to dereference.
        if (!offer)
            return;
        QCOMPARE(offer->forced, forced);
        QCOMPARE(offer->downloadUrl,
                 download == u"default"_s ? u"https://panel.example/app/#download"_s : download);
        QCOMPARE(offer->notes, notes);
        QCOMPARE(offer->manifest, json);
    }

    void manifestOverTheWire_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<bool>("offered");
        // An empty FakeAnswer is never installed by the test, so this row runs against the panel's
        // built-in answer.
        QTest::newRow("default: no newer build") << FakeAnswer() << false;
        QTest::newRow("newer") << FakeAnswer::json(QJsonObject{{"build", 200020}, {"version", 2}})
                               << true;
        // Same newer build as in the row above, but a success status other than 200 does not
        // produce an offer.
        QTest::newRow("newer but 201")
            << FakeAnswer::json(QJsonObject{{"build", 200020}}, 201) << false;
        QTest::newRow("404") << FakeAnswer::raw("missing", 404) << false;
        QTest::newRow("a list") << FakeAnswer::json(QJsonArray{200020}) << false;
        QTest::newRow("not JSON") << FakeAnswer::raw("<html></html>") << false;
        // The byte 0xff cannot occur in UTF-8. The manifest is refused as a whole, although the
        // build number itself is readable.
        QTest::newRow("broken UTF-8")
            << FakeAnswer::raw("{\"build\":200020,\"notes\":\"\xff\"}", 200, "application/json")
            << false;
        QTest::newRow("dropped") << FakeAnswer::dropped() << false;
    }
    void manifestOverTheWire()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(bool, offered);
        // A dropped connection has no body to send, so the flag is tested as well; otherwise that
        // row would run on the default answer.
        if (!answer.body.isEmpty() || answer.drop)
            panel().setAnswer(kManifestPath, answer);
        test::await(checkForUpdate());
        QCOMPARE(m_spy->shown.size(), offered ? 1 : 0);
        if (offered)
            QCOMPARE(m_spy->shown[0].downloadUrl, panel().baseAddress() + u"/app/#download"_s);
        // The HTTP client itself may resend a GET whose connection was dropped.
        const auto sent = panel().requests(kManifestPath);
        QVERIFY(!sent.isEmpty());
        QVERIFY(!sent[0].hasHeader("X-Tovira-Sig"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
        // Holds for the failing rows too: a check that stayed busy after an error would block the
        // later ones.
        QVERIFY(!updateCheckBusy());
    }

    void manifestRedirects_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<bool>("offered");
        QTest::newRow("to another host") << false << true;
        QTest::newRow("in a loop") << true << false;
    }
    void manifestRedirects()
    {
        QFETCH(bool, loop);
        QFETCH(bool, offered);
        FakePanel elsewhere;
        // Another loopback address makes the redirect change host, not merely port.
        QVERIFY(elsewhere.listen(0, QHostAddress(u"127.0.0.2"_s)));
        elsewhere.setCheckSignatures(false);
        elsewhere.setAnswer(u"/v.json"_s, FakeAnswer::json(QJsonObject{{"build", 200020}}));
        panel().setAnswer(kManifestPath,
                          FakeAnswer::redirect(loop ? panel().baseAddress() + kManifestPath
                                                    : elsewhere.baseAddress() + u"/v.json"_s));
        test::await(checkForUpdate());
        QCOMPARE(m_spy->shown.size(), offered ? 1 : 0);
        // In the loop the panel sees the first request plus kRedirectLimit followed ones. In the
        // other row the second request goes to `elsewhere`, so the panel counts one.
        QCOMPARE(panel().requestCount(kManifestPath), loop ? 1 + kRedirectLimit : 1);
    }

    void endlessManifestIsCutOff()
    {
        panel().setAnswer(kManifestPath, FakeAnswer::endless());
        // The spy is attached before the check because the connection may close while the check is
        // still awaited. wait() reports just new signals, hence the isEmpty() test ahead of it.
        QSignalSpy ended(&panel(), &FakePanel::clientLeft);
        test::await(checkForUpdate());
        QVERIFY(m_spy->shown.isEmpty());
        QVERIFY(!ended.isEmpty() || ended.wait(tovira::test::kHangMs));
        QVERIFY(!updateCheckBusy());
    }

    // A head that never ends is given up at the check's time limit: the
    // connection is closed then, not read for as long as the server goes on.
    void endlessManifestHeadIsGivenUp()
    {
        Clock::instance().setTimeScale(0.05);
        panel().setAnswer(kManifestPath, FakeAnswer::endlessHead());
        QSignalSpy ended(&panel(), &FakePanel::clientLeft);
        test::await(checkForUpdate());
        // Put back before the first QVERIFY: a failing one returns from the function, and
        // cleanup() does not reset the scale, so later tests would run with shortened limits.
        Clock::instance().setTimeScale(1.0);
        QVERIFY(m_spy->shown.isEmpty());
        QVERIFY(!updateCheckBusy());
        QVERIFY(!ended.isEmpty() || ended.wait(5000));
    }

    void slowManifestIsGivenUp()
    {
        Clock::instance().setTimeScale(0.02);
        // The delayed answer names a newer build, so the empty list below shows that the delay,
        // not the content, prevented the offer.
        panel().setAnswer(kManifestPath,
                          FakeAnswer::json(QJsonObject{{"build", 200020}}).after(1500));
        test::await(checkForUpdate());
        Clock::instance().setTimeScale(1.0);
        QVERIFY(m_spy->shown.isEmpty());
        QVERIFY(!updateCheckBusy());
    }

    void oneCheckAtATime()
    {
        serveManifest("{'build':200012}");
        m_spy->keepOpen = true;
        auto first = checkForUpdate();
        // The first check isn't awaited, so this runs the event loop until its dialog is up.
        QTRY_COMPARE(m_spy->shown.size(), 1);
        QVERIFY(updateCheckBusy());
        // Both calls must return while the first dialog is still open, and without a request: the
        // count stays at 1.
        test::await(checkForUpdate());
        test::await(maybeCheckForUpdate());
        QCOMPARE(panel().requestCount(kManifestPath), 1);
        m_spy->close();
        test::await(std::move(first));
        QVERIFY(!updateCheckBusy());
        // Otherwise the next await would sit on a dialog that nobody closes.
        m_spy->keepOpen = false;
        test::await(checkForUpdate());
        // The clock has not moved since the first check, so an explicit check is not bound by the
        // ten-minute gap.
        QCOMPARE(m_spy->shown.size(), 2);
    }

    void resumeChecksAtMostEveryTenMinutes()
    {
        test::await(checkForUpdate());  // as at the start of the main window
        // The time is recorded although this check led to no offer.
        QCOMPARE(lastUpdateCheckAt(), std::optional<QDateTime>(m_now));
        m_now = m_now.addSecs(599);
        test::await(maybeCheckForUpdate());
        QCOMPARE(panel().requestCount(kManifestPath), 1);
        // Exactly 600 s after the first check is enough. That second check restarts the interval,
        // so 30 s later nothing is sent.
        m_now = m_now.addSecs(1);
        test::await(maybeCheckForUpdate());
        QCOMPARE(panel().requestCount(kManifestPath), 2);
        m_now = m_now.addSecs(30);
        test::await(maybeCheckForUpdate());
        QCOMPARE(panel().requestCount(kManifestPath), 2);
    }

    void firstResumeChecks()
    {
        test::await(maybeCheckForUpdate());
        QCOMPARE(panel().requestCount(kManifestPath), 1);
    }

    void goneViewShowsNothing()
    {
        serveManifest("{'build':200012}");
        auto view = std::make_unique<QObject>();
        auto check = checkForUpdate(view.get());
        // The view dies while the check is under way; the check must still finish, but without an
        // offer. The second half uses the same manifest with a living view, to show that the offer
        // was held back by the missing view alone.
        view.reset();
        test::await(std::move(check));
        QVERIFY(m_spy->shown.isEmpty());
        auto shownView = std::make_unique<QObject>();
        test::await(checkForUpdate(shownView.get()));
        QCOMPARE(m_spy->shown.size(), 1);
    }

    void presenterFailureEndsTheCheckQuietly()
    {
        serveManifest("{'build':200012}");
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception is then stored in the task and surfaces when that is awaited, not at the call.
        setUpdateOfferPresenter([](UpdateOffer) -> QCoro::Task<> {
            throw std::runtime_error("dialog failed");
            co_return;
        });
        test::await(checkForUpdate());
        QVERIFY(!updateCheckBusy());
    }
};

// A core application is enough, since the presenters here open no real window.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
