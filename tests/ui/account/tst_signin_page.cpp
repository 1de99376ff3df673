// The sign-in page in a real window against the fake panel: typing, clicking,
// the code countdown and the hand-off to the main shell.
#include "app/AnimationTime.h"
#include "app/base/Clock.h"
#include "panel/PanelClient.h"
#include "panel/ServiceTestSupport.h"
#include "panel/UpdateCheck.h"
#include "support/QmlWindow.h"
#include "support/ToastRecorder.h"
#include "ui/account/SignInViewModel.h"
#include "ui/kit/ToastCenter.h"
#include "ui/shell/ShellRoutes.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace tovira;
using namespace tovira::test;

namespace {

QString apiAt(const char* path)
{
    return FakePanel::apiPath(QString::fromLatin1(path));
}

// The smallest document that shows the page. open() accepts another one, for a test that needs a
// property set from the start.
const QByteArray kPage = "import QtQuick\nimport Tovira\nSignInPage {}\n";

}  // namespace

// Each test runs against its own fake panel and window. open() must come first: item(), vm() and
// routedPage() all go through m_view, which is null before it and again after the window is
// closed.
class SignInPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PanelFixture> m_fixture;
    std::unique_ptr<QmlWindow> m_view;
    test::ToastRecorder m_toasts;
    std::unique_ptr<QSignalSpy> m_signedIn;

    FakePanel& panel() { return m_fixture->panel; }
    QQuickItem* item(const QString& name) { return m_view->item(name); }
    SignInViewModel* vm()
    {
        return m_view->root()->property("viewModel").value<SignInViewModel*>();
    }
    // Sums the login, register and reset requests, so zero means that no form was sent in
    // whichever mode the page was.
    int authRequests()
    {
        return panel().requestCount(apiAt("/passport/auth/login")) +
               panel().requestCount(apiAt("/passport/auth/register")) +
               panel().requestCount(apiAt("/passport/auth/forget"));
    }

    // The route as the page's own engine sees it.
    QString routedPage()
    {
        // An expression that fails to evaluate gives an invalid QVariant and so an empty string,
        // which matches neither "signIn" nor "mainShell".
        QQmlExpression expression(qmlContext(m_view->root()), m_view->root(),
                                  QStringLiteral("ShellRoutes.page"));
        return expression.evaluate().toString();
    }

    void open(const QByteArray& qml = kPage)
    {
        m_view = std::make_unique<QmlWindow>(QSize(520, 900));
        QVERIFY2(m_view->loadData(qml), qPrintable(m_view->errors()));
        // Attached before the test acts on the page, so a signedIn from any later step is counted.
        m_signedIn = std::make_unique<QSignalSpy>(vm(), &SignInViewModel::signedIn);
        // The guest configuration has arrived (every one used here asks for a
        // code or lists domains).
        QTRY_VERIFY(vm() &&
                    (vm()->emailVerifyRequired() || !vm()->emailSuffixWhitelist().isEmpty()));
    }

    // Clicks a field and types into it, as a user would.
    void type(const QString& field, const QString& text)
    {
        // Field names stand for the whole row; the text input inside carries the suffix.
        // "emailField" becomes "emailFieldInput", the item that takes the focus and the keys.
        QQuickItem* input = item(field + QStringLiteral("Input"));
        QVERIFY2(input && m_view->waitUntilClickable(input), qPrintable(field));
        m_view->click(input);
        // Key events go to the item with the active focus. Typing before the click has moved it
        // would put the text into the field used before.
        QTRY_VERIFY(input->hasActiveFocus());
        m_view->typeText(text);
    }

    void clickVisible(const QString& name)
    {
        QQuickItem* target = item(name);
        QVERIFY2(target && m_view->waitUntilClickable(target), qPrintable(name));
        m_view->click(target);
    }

    // In reset mode, sends a code and finds the motion of the hint it shows.
    void sendCodeInResetMode(QObject*& motion)
    {
        // The result goes out through the reference because QTest's checks contain a plain return,
        // which needs a function returning void. A failed check therefore leaves this helper only,
        // and callers test the pointer themselves.
        open();
        clickVisible(QStringLiteral("secondLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("重置密码"));
        type("emailField", QStringLiteral("user@example.com"));
        clickVisible(QStringLiteral("sendCodeButton"));
        QTRY_VERIFY(item("spamFolderHint"));
        // The motion is looked up among the QObject children of the hint's parent, since it need
        // not be a visual item. Having an `elapsed` property is what identifies it; without a
        // match the caller's pointer stays as it was.
        for (QObject* child : item("spamFolderHint")->parentItem()->children()) {
            if (child->property("elapsed").isValid())
                motion = child;
        }
    }

private slots:
    // QTest runs this before each test and each data row. The clock, the routes, the auth token
    // and the update check are process-wide, so what one test leaves there, such as the 0.05 time
    // scale of registerWithACode(), has to be undone here.
    void init()
    {
        m_fixture = std::make_unique<PanelFixture>();
        await(panelClient().setAuthToken(std::nullopt));
        Clock::instance().setTimeScale(1.0);
        resetUpdateCheckState();
        // A successful sign-in leaves the route on "mainShell". Without this the next test's wait
        // for that route would pass at once.
        ShellRoutes::instance().buildSignInRoute();
        // The recorder lives as long as the test object. A text left from an earlier test would
        // break validation(), which compares the whole list.
        m_toasts.clear();
    }

    // Runs after a failed test too, so a window left open by an early return is still closed here.
    void cleanup()
    {
        m_signedIn.reset();
        m_view.reset();
        ToastCenter::instance().hide();
        // Taken once the window is gone, so warnings recorded during its destruction count against
        // this test as well.
        TOVIRA_VERIFY_NO_QML_WARNINGS();
    }

    void loginOpensTheShellOnHome()
    {
        open();
        QCOMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("登录"));
        QVERIFY(!item("codeField")->isVisible());
        QVERIFY(!item("inviteField")->isVisible());
        type("emailField", QStringLiteral("user@example.com"));
        type("passwordField", QStringLiteral("secret12"));
        // Enter in the password field submits.
        m_view->key(Qt::Key_Return);
        // The sign-in runs through several event loop turns, so the route is waited for. The
        // checks after it are immediate because the panel's answer has been handled by then.
        QTRY_COMPARE(routedPage(), QStringLiteral("mainShell"));
        QCOMPARE(m_signedIn->size(), 1);
        // signedIn carries the tab to open and a message to show there. A login goes to Home with
        // an empty message, a registration to Nodes with a welcome text.
        QCOMPARE(m_signedIn->first().at(0).value<MainTab::Tab>(), MainTab::Home);
        QCOMPARE(m_signedIn->first().at(1).toString(), QString());
        QCOMPARE(panelClient().authToken().value_or(QString()), QStringLiteral("fake-auth-data-1"));
        const FakeRequest request = panel().requests(apiAt("/passport/auth/login")).first();
        QCOMPARE(request.field(QStringLiteral("email")), QStringLiteral("user@example.com"));
        QCOMPARE(request.field(QStringLiteral("password")), QStringLiteral("secret12"));
        // The update check ran once the first frame was drawn.
        QTRY_VERIFY(lastUpdateCheckAt().has_value());
    }

    void registerWithACode()
    {
        // Has to be set before open(), because the page asks for the configuration as it loads.
        // The number 1 is what makes the code field appear in registration.
        panel().setAnswer(apiAt("/guest/comm/config"),
                          FakeAnswer::data(FakePanel::guestConfig(1, FakePanel::mailDomains())));
        open();
        // The 60 s countdown then takes 60 × 50 ms = 3 s. At normal speed it would outlast the 30
        // s after which the suite's waits give up.
        Clock::instance().setTimeScale(0.05);  // a second lasts 50 ms
        clickVisible(QStringLiteral("toggleLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("注册账号"));
        QVERIFY(item("codeField")->isVisible());
        QVERIFY(item("inviteField")->isVisible());
        // The hint names the first six of the listed domains and closes with a general phrase for
        // the rest.
        QCOMPARE(item("domainHint")->property("text").toString(),
                 QStringLiteral("支持 gmail.com、qq.com、163.com、outlook.com、hotmail.com、"
                                "126.com 等主流邮箱"));

        // The capitals are deliberate input: "QQ.com" has to match the listed "qq.com", or no code
        // would be sent.
        type("emailField", QStringLiteral("New@QQ.com"));
        QQuickItem* send = item("sendCodeButton");
        QCOMPARE(send->property("text").toString(), QStringLiteral("获取验证码"));
        // A double click sends one code.
        m_view->click(send);
        m_view->click(send);
        QTRY_VERIFY2(m_view->item(QStringLiteral("spamFolderHint")),
                     qPrintable(m_toasts.texts().join(QLatin1Char('|'))));
        QCOMPARE(panel().requestCount(apiAt("/passport/comm/sendEmailVerify")), 1);
        QVERIFY(m_toasts.texts().contains(QStringLiteral("验证码已发送，请查收邮箱")));
        QVERIFY(!send->isEnabled());
        // The button counts the seconds down ("60s", "59s", …) and comes back.
        const auto seconds = [send] {
            // "59s" gives 59, while the resting label has no trailing "s" and gives -1. Text that
            // is no number before the "s" gives 0, which the checks for a positive value also
            // reject.
            const QString text = send->property("text").toString();
            return text.endsWith(QLatin1Char('s')) ? text.chopped(1).toInt() : -1;
        };
        QTRY_VERIFY(seconds() > 0 && seconds() <= 60);
        const int first = seconds();
        // The lower bound matters: the resting label reads as -1, which is below any first value,
        // so without it a button that never ticked would pass.
        QTRY_VERIFY(seconds() > 0 && seconds() < first);
        QTRY_COMPARE(send->property("text").toString(), QStringLiteral("获取验证码"));
        QVERIFY(send->isEnabled());

        type("codeField", QStringLiteral("123456"));
        type("passwordField", QStringLiteral("longenough"));
        clickVisible(QStringLiteral("submitButton"));
        QTRY_COMPARE(routedPage(), QStringLiteral("mainShell"));
        QCOMPARE(m_signedIn->size(), 1);
        // Registration opens the node list instead of Home, and the message below points the new
        // user there.
        QCOMPARE(m_signedIn->first().at(0).value<MainTab::Tab>(), MainTab::Nodes);
        QCOMPARE(m_signedIn->first().at(1).toString(),
                 QStringLiteral("注册成功！去「节点」页就能连接使用"));
        const FakeRequest request = panel().requests(apiAt("/passport/auth/register")).first();
        QCOMPARE(request.field(QStringLiteral("email_code")), QStringLiteral("123456"));
    }

    void signsInWithTheKeyboardAlone()
    {
        open();
        // The e-mail field has the focus when the page opens; Tab moves on in
        // reading order and Shift+Tab back.
        QQuickItem* email = item("emailFieldInput");
        // Nothing is clicked in this test, so the first text reaches the e-mail field only if the
        // page gave it the focus by itself.
        QTRY_VERIFY(email->hasActiveFocus());
        m_view->typeText(QStringLiteral("user@example.com"));
        m_view->key(Qt::Key_Tab);
        QQuickItem* password = item("passwordFieldInput");
        QTRY_VERIFY(password->hasActiveFocus());
        m_view->typeText(QStringLiteral("secret12"));
        // Both texts are checked after the second is typed: keys that landed in the wrong field
        // would show up in one of them.
        QCOMPARE(email->property("text").toString(), QStringLiteral("user@example.com"));
        QCOMPARE(password->property("text").toString(), QStringLiteral("secret12"));
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("submitButton")->hasActiveFocus());
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("toggleLink")->hasActiveFocus());
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("secondLink")->hasActiveFocus());
        m_view->key(Qt::Key_Backtab, Qt::ShiftModifier);
        // Two steps back from the second link pass the toggle link and end on the submit button.
        m_view->key(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(item("submitButton")->hasActiveFocus());
        // The focused button shows its ring.
        QQuickItem* ring = nullptr;
        // The ring has no name to look up, so it is told by its shape: a rectangle with a border
        // whose x is negative, reaching out past the button's left edge. One that starts at 0 or
        // further in is passed over.
        for (QQuickItem* child : item("submitButton")->childItems()) {
            if (child->inherits("QQuickRectangle") && child->property("border").isValid() &&
                child->x() < 0)
                ring = child;
        }
        QVERIFY(ring && ring->isVisible());
        // Space presses the focused button, so the form is submitted without a click or Return in
        // a field.
        m_view->key(Qt::Key_Space);
        QTRY_COMPARE(routedPage(), QStringLiteral("mainShell"));
        QCOMPARE(m_signedIn->size(), 1);
    }

    // The hint plays to its end; hiding it afterwards (another mode) is quiet.
    void spamHintEndsQuietly()
    {
        QObject* motion = nullptr;
        sendCodeInResetMode(motion);
        QVERIFY(motion);
        // Twenty times faster: the 14 s motion ends in under a second.
        setGlobalAnimationTimeFactor(0.05);
        // The factor is global and a failed check returns early, so a guard sets it back on each
        // way out. Otherwise later tests would run with hurried animations.
        const auto restore = qScopeGuard([] { setGlobalAnimationTimeFactor(1); });
        // `elapsed` counts in the motion's own seconds: it reaches 14 although only about 14 ×
        // 0.05 = 0.7 s pass on the wall clock.
        QTRY_COMPARE(motion->property("elapsed").toDouble(), 14.0);
        // Leaves reset mode while the finished hint is still there. A QML warning recorded on the
        // way is reported by cleanup().
        clickVisible(QStringLiteral("secondLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("登录"));
    }

    void spamHintDoesNotReplayOnAModeChange()
    {
        QObject* motion = nullptr;
        sendCodeInResetMode(motion);
        QVERIFY(motion);
        // The motion has to be past 1 s before the page changes mode, so that one started over can
        // be told from one that went on.
        QTRY_VERIFY(motion->property("elapsed").toDouble() > 1.0);
        // Away to login and back: the same hint, its motion not started over.
        clickVisible(QStringLiteral("secondLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("登录"));
        clickVisible(QStringLiteral("secondLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("重置密码"));
        // Gives a restarted motion time to show itself. Begun again on the return, it would stand
        // near 0.1 here, well below the 1.0 required.
        QTest::qWait(100);
        QVERIFY2(motion->property("elapsed").toDouble() > 1.0,
                 qPrintable(QString::number(motion->property("elapsed").toDouble())));
    }

    void codeRowOnlyForTheNumberOne()
    {
        // A JSON true in place of the number 1 does not turn the code on. The domain list is
        // needed as well: it is what ends the wait in open() when no code is asked for.
        panel().setAnswer(apiAt("/guest/comm/config"),
                          FakeAnswer::data(FakePanel::guestConfig(true, FakePanel::mailDomains())));
        // Sets the mode in the document itself, so the page comes up in registration without a
        // click on the toggle link.
        open("import QtQuick\nimport Tovira\nSignInPage { mode: \"register\" }\n");
        QCOMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("注册账号"));
        QVERIFY(!item("codeField")->isVisible());
        // The domain hint proves that the configuration arrived, so the hidden code row is not
        // just the state before it.
        QVERIFY(item("domainHint")->isVisible());
    }

    void validation_data()
    {
        // Each row breaks one rule, so its message can come from one check only. "secret12" has
        // exactly 8 characters and passes the length rule wherever it is used.
        QTest::addColumn<bool>("registering");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString fill = QStringLiteral("请填写邮箱和密码");
        QTest::newRow("empty e-mail") << false << ""
                                      << "secret12" << fill;
        QTest::newRow("empty password") << false << "a@b.com"
                                        << "" << fill;
        QTest::newRow("no dot") << false << "user@mail"
                                << "secret12" << QStringLiteral("邮箱格式不正确");
        QTest::newRow("unlisted domain")
            << true << "user@example.org"
            << "secret12" << QStringLiteral("请使用主流邮箱注册（Gmail、QQ、163、Outlook 等）");
        // "GMAIL.com" passes the domain check despite its capitals, which leaves the 7 characters,
        // one too few, as the reason for the refusal.
        QTest::newRow("short password") << true << "user@GMAIL.com"
                                        << "1234567" << QStringLiteral("密码至少 8 位");
    }

    void validation()
    {
        QFETCH(bool, registering);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // 0 asks for no code, and the domain list both feeds the whitelist rule and lets the wait
        // in open() end.
        panel().setAnswer(apiAt("/guest/comm/config"),
                          FakeAnswer::data(FakePanel::guestConfig(0, FakePanel::mailDomains())));
        open();
        if (registering)
            clickVisible(QStringLiteral("toggleLink"));
        // Waits for the mode before typing, so the text goes into the form whose rules the row is
        // about.
        QTRY_COMPARE(vm()->mode(),
                     registering ? SignInViewModel::Register : SignInViewModel::Login);
        if (!email.isEmpty())
            type("emailField", email);
        if (!password.isEmpty())
            type("passwordField", password);
        clickVisible(QStringLiteral("submitButton"));
        // Compares the whole list: one toast with this text and no second one beside it.
        QTRY_COMPARE(m_toasts.texts(), QStringList{message});
        // The refusal is made on the page. A request here would mean that invalid input had
        // reached the panel.
        QCOMPARE(authRequests(), 0);
        QVERIFY(!vm()->busy());
    }

    void forgetPasswordReturnsToLogin()
    {
        open();
        clickVisible(QStringLiteral("secondLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("重置密码"));
        QVERIFY(item("codeField")->isVisible());
        type("emailField", QStringLiteral("user@example.com"));
        type("codeField", QStringLiteral("654321"));
        type("passwordField", QStringLiteral("newpassword"));
        clickVisible(QStringLiteral("submitButton"));
        // A reset does not sign the user in. The page goes back to login by itself and keeps the
        // address, which leaves only the sign-in to do.
        QTRY_COMPARE(vm()->mode(), SignInViewModel::Login);
        QTRY_VERIFY(m_toasts.texts().contains(QStringLiteral("密码已重置，请登录")));
        QCOMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("登录"));
        QCOMPARE(item("emailFieldInput")->property("text").toString(),
                 QStringLiteral("user@example.com"));
        QCOMPARE(panel()
                     .requests(apiAt("/passport/auth/forget"))
                     .first()
                     .field(QStringLiteral("email_code")),
                 QStringLiteral("654321"));
    }

    // From the keyboard, Return on the send-code link leaves the focus in
    // the code field, and the next Tab goes on below it.
    void sendingACodeFromTheKeyboardFocusesTheCode()
    {
        open();
        clickVisible(QStringLiteral("secondLink"));
        QTRY_COMPARE(item("signInTitle")->property("text").toString(), QStringLiteral("重置密码"));
        type("emailField", QStringLiteral("user@example.com"));
        QQuickItem* send = item("sendCodeButton");
        // Tab is pressed at most six times, so a button missing from the focus chain fails the
        // check below instead of looping for ever.
        for (int i = 0; i < 6 && !send->hasActiveFocus(); ++i) m_view->key(Qt::Key_Tab);
        QVERIFY(send->hasActiveFocus());
        m_view->key(Qt::Key_Return);
        QTRY_VERIFY(item("spamFolderHint"));
        QQuickItem* code = item("codeFieldInput");
        // Sending moves the focus on to the code field, where the code from the mail is typed
        // next.
        QTRY_VERIFY(code->hasActiveFocus());
        m_view->typeText(QStringLiteral("654321"));
        QCOMPARE(code->property("text").toString(), QStringLiteral("654321"));
        m_view->key(Qt::Key_Tab);
        QTRY_VERIFY(item("passwordFieldInput")->hasActiveFocus());
    }

    void failedLoginKeepsThePage()
    {
        panel().setAnswer(apiAt("/passport/auth/login"),
                          FakeAnswer::fail(QStringLiteral("邮箱或密码错误"), 400));
        open();
        type("emailField", QStringLiteral("user@example.com"));
        // Five characters are enough to reach the panel, since login has no minimum length. The
        // refusal tested here is the panel's own.
        type("passwordField", QStringLiteral("wrong"));
        clickVisible(QStringLiteral("submitButton"));
        QTRY_VERIFY(m_toasts.texts().contains(QStringLiteral("邮箱或密码错误")));
        // The toast may come before the page has finished its request, so the end of the busy
        // state is waited for and not read once.
        QTRY_VERIFY(!vm()->busy());
        QCOMPARE(routedPage(), QStringLiteral("signIn"));
        QVERIFY(item("submitButton")->isEnabled());
    }

    void pageClosedMidRequest()
    {
        // 300 ms keep both requests unanswered long enough for the window to be closed in between.
        panel().setAnswerDelay(apiAt("/passport/auth/login"), 300);
        panel().setAnswerDelay(apiAt("/passport/comm/sendEmailVerify"), 300);
        open();
        // Created after open(), so the answer to the configuration request is not among the two
        // waited for below.
        QSignalSpy answered(&panel(), &FakePanel::answered);
        clickVisible(QStringLiteral("secondLink"));
        type("emailField", QStringLiteral("user@example.com"));
        clickVisible(QStringLiteral("sendCodeButton"));
        // The panel must hold the request before the page goes on. Closing earlier might end the
        // page with nothing under way.
        QTRY_COMPARE(panel().requestCount(apiAt("/passport/comm/sendEmailVerify")), 1);
        // Back to login, where the address typed in reset mode is still in place and only the
        // password is missing.
        clickVisible(QStringLiteral("secondLink"));
        type("passwordField", QStringLiteral("pw"));
        clickVisible(QStringLiteral("submitButton"));
        QTRY_COMPARE(panel().requestCount(apiAt("/passport/auth/login")), 1);
        m_view.reset();
        QTRY_VERIFY(answered.size() >= 2);
        // The panel has answered, but the client handles the answers in later event loop turns.
        // This wait gives them the chance to run with the page already gone.
        QTest::qWait(50);
    }

    // The window goes on the GUI thread's first turn after a frame was
    // swapped, before anything that frame posted is delivered. Frames are
    // swapped on the render thread; had the page a QML handler of them, Qt
    // would have posted the frame to an object of its own that frees itself
    // only while the window still exists (the leak checker reports it).
    void windowClosedRightAfterAFrame()
    {
        open();
        // The first frame starts the update check, so waiting for it puts that frame's work behind
        // the test before the next one is arranged.
        QTRY_VERIFY(lastUpdateCheckAt().has_value());
        QQuickWindow* window = m_view->window();
        // Written on the render thread and read on the GUI thread, hence atomic. `closed` is
        // touched by the GUI thread alone and can stay plain.
        std::atomic<bool> swapped = false;
        bool closed = false;
        // The direct connection runs the lambda on the render thread. A queued one would need the
        // GUI thread, which closeAfterTheSwap keeps busy until the flag is set.
        connect(
            window, &QQuickWindow::frameSwapped, window, [&swapped] { swapped = true; },
            Qt::DirectConnection);
        // Holds the GUI thread until the frame is swapped, then closes.
        const auto closeAfterTheSwap = [this, &swapped, &closed] {
            // The deadline ends the hold if no swap comes. The window is closed all the same, and
            // `closed` stays false for the check at the end.
            const QDeadlineTimer deadline(5000);
            while (!swapped && !deadline.hasExpired()) std::this_thread::yield();
            closed = swapped;
            m_signedIn.reset();
            m_view.reset();
        };
        // Runs on the render thread while the GUI thread waits for the
        // frame's synchronisation, so the close is posted ahead of the swap.
        connect(
            window, &QQuickWindow::afterSynchronizing, this,
            [this, &swapped, closeAfterTheSwap] {
                // Cleared here because an earlier frame may have set it. The connection is
                // single-shot, so a further frame neither clears the flag nor posts a second
                // close.
                swapped = false;  // this frame's swap is still to come
                QMetaObject::invokeMethod(this, closeAfterTheSwap, Qt::QueuedConnection);
            },
            Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
        // Asks for a new frame; an idle window might not draw another, and the close would never
        // be posted.
        window->update();
        // The posted close runs inside this wait, which turns the event loop until the window has
        // been released.
        QTRY_VERIFY(!m_view);
        QVERIFY(closed);
        // Delivers whatever the frame left in the queue while the window is already gone, so that
        // a late delivery happens within this test.
        QCoreApplication::sendPostedEvents();
    }
};

QTEST_MAIN(SignInPageTest)
#include "tst_signin_page.moc"
