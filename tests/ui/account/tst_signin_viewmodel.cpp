// The sign-in page's decisions, driven without a window against the fake panel.
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "panel/PanelClient.h"
#include "panel/ServiceTestSupport.h"
#include "panel/UpdateCheck.h"
#include "support/ToastRecorder.h"
#include "ui/account/SignInViewModel.h"
#include "ui/account/SpamHintMotion.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace tovira;
using namespace tovira::test;

namespace {

QString apiAt(const char* path)
{
    return FakePanel::apiPath(QString::fromLatin1(path));
}

}  // namespace

// Lets QTest keep the language in a data column, which stores values as QVariant. The macro has to
// stand outside every namespace and before the type's first use in one.
Q_DECLARE_METATYPE(tovira::AppLang)

class SignInViewModelTest : public QObject {
    Q_OBJECT

private:
    // A new panel for each test, so request counts start from zero and an answer set by one test
    // does not reach the next.
    std::unique_ptr<PanelFixture> m_fixture;
    FakePanel& panel() { return m_fixture->panel; }

    // A page whose guest configuration has arrived.
    std::unique_ptr<SignInViewModel> page(SignInViewModel::Mode mode = SignInViewModel::Login)
    {
        // The configuration is fetched to its end before the mode is set, so tests can read the
        // code row and the hints right away instead of waiting for them.
        auto vm = std::make_unique<SignInViewModel>();
        await(vm->loadGuestConfig());
        vm->setMode(mode);
        return vm;
    }

private slots:
    // Runs before each test and each data row. The token, the clock scale and the update check
    // belong to the process, so a stored token or a hundredfold clock from the last test has to be
    // cleared.
    void init()
    {
        m_fixture = std::make_unique<PanelFixture>();
        await(panelClient().setAuthToken(std::nullopt));
        Clock::instance().setTimeScale(1.0);
        resetUpdateCheckState();
    }

    void modeTexts()
    {
        // Made without page(), so no configuration is loaded and the texts checked are those of
        // the defaults.
        SignInViewModel vm;
        QCOMPARE(vm.title(), QStringLiteral("登录"));
        QCOMPARE(vm.secondLinkText(), QStringLiteral("忘记密码"));
        QVERIFY(!vm.showCodeRow());
        vm.switchToForget();
        QCOMPARE(vm.title(), QStringLiteral("重置密码"));
        QCOMPARE(vm.passwordHint(), QStringLiteral("新密码（至少 8 位）"));
        // A reset needs the code whatever the panel's configuration says: the row shows here
        // although none was loaded.
        QVERIFY(vm.showCodeRow());
        QCOMPARE(vm.toggleLinkText(), QStringLiteral("注册新账号"));
        // From forget, the toggle goes to register, not to login.
        vm.toggleRegisterLogin();
        QCOMPARE(vm.mode(), SignInViewModel::Register);
        QCOMPARE(vm.subtitle(), QStringLiteral("注册后选择套餐即可使用"));
        QCOMPARE(vm.toggleLinkText(), QStringLiteral("已有账号，去登录"));
        QVERIFY(vm.showInviteField());
        QCOMPARE(vm.inviteHint(), QStringLiteral("邀请码（选填）"));
        vm.toggleRegisterLogin();
        QCOMPARE(vm.mode(), SignInViewModel::Login);
    }

    void guestConfig_data()
    {
        // The value is kept as JSON because its type decides. Of these rows only the number 1
        // turns the code row on; true and the text "1" look alike but do not.
        QTest::addColumn<QJsonValue>("emailVerify");
        QTest::addColumn<bool>("codeRow");
        QTest::newRow("number 1") << QJsonValue(1) << true;
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("text 1") << QJsonValue(QStringLiteral("1")) << false;
        QTest::newRow("0") << QJsonValue(0) << false;
    }

    void guestConfig()
    {
        QFETCH(QJsonValue, emailVerify);
        QFETCH(bool, codeRow);
        // The third argument, 1, makes the invitation code compulsory, which changes the hint of
        // that field from optional to required.
        panel().setAnswer(
            apiAt("/guest/comm/config"),
            FakeAnswer::data(FakePanel::guestConfig(emailVerify, FakePanel::mailDomains(), 1)));
        auto vm = page(SignInViewModel::Register);
        // Checked in registration, the mode in which the configuration decides about the code row.
        // A reset would show it for every row of the table.
        QCOMPARE(vm->showCodeRow(), codeRow);
        QVERIFY(vm->inviteRequired());
        QCOMPARE(vm->inviteHint(), QStringLiteral("邀请码（必填）"));
        // Eight domains: the hint names the first six.
        QCOMPARE(vm->domainHint(),
                 QStringLiteral("支持 gmail.com、qq.com、163.com、outlook.com、hotmail.com、"
                                "126.com 等主流邮箱"));
        // The domain list only limits registration, so the hint gives way to an empty text in
        // login although the list is still loaded.
        vm->switchToLogin();
        QCOMPARE(vm->domainHint(), QString());
    }

    void failedGuestConfigKeepsDefaults()
    {
        // await() would throw a task's exception again, so page() returning normally also shows
        // that the failed request stays inside loadGuestConfig().
        panel().setAnswer(apiAt("/guest/comm/config"), FakeAnswer::fail("x", 500));
        auto vm = page(SignInViewModel::Register);
        QVERIFY(!vm->showCodeRow());
        QVERIFY(!vm->inviteRequired());
        QCOMPARE(vm->domainHint(), QString());
    }

    void validation_data()
    {
        // The mode travels as an int and is cast back to the enum in validation().
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: a request goes out
        const int login = SignInViewModel::Login;
        const int reg = SignInViewModel::Register;
        const int forget = SignInViewModel::Forget;
        const QString fill = QStringLiteral("请填写邮箱和密码");
        const QString format = QStringLiteral("邮箱格式不正确");
        const QString domain = QStringLiteral("请使用主流邮箱注册（Gmail、QQ、163、Outlook 等）");
        const QString length = QStringLiteral("密码至少 8 位");
        QTest::newRow("empty e-mail") << login << ""
                                      << "secret12" << fill;
        // The address is trimmed before it is judged, so three blanks count as empty. Passwords
        // are treated differently, as the last row shows.
        QTest::newRow("blank e-mail") << login << "   "
                                      << "secret12" << fill;
        QTest::newRow("empty password") << login << "a@b.com"
                                        << "" << fill;
        QTest::newRow("no dot after @") << login << "user@mail"
                                        << "secret12" << format;
        QTest::newRow("two @") << login << "a@b@c.com"
                               << "secret12" << format;
        // Passes two rules at once: the blanks around the address are cut off, and "GMail.COM"
        // matches the listed domain without regard to case.
        QTest::newRow("domain in capitals") << reg << " User@GMail.COM "
                                            << "secret12"
                                            << "";
        QTest::newRow("unlisted domain") << reg << "user@example.org"
                                         << "secret12" << domain;
        // The same address that registration refuses goes out here and in the reset row after it:
        // accounts with other domains can still sign in and recover.
        QTest::newRow("unlisted domain, login") << login << "user@example.org"
                                                << "secret12"
                                                << "";
        QTest::newRow("unlisted domain, forget") << forget << "user@example.org"
                                                 << "secret12"
                                                 << "";
        // Seven characters are one too few for a new password, but login sends them, since the
        // length rule applies only where a password is being set.
        QTest::newRow("7 characters, login") << login << "a@b.com"
                                             << "1234567"
                                             << "";
        QTest::newRow("7 characters, register") << reg << "a@qq.com"
                                                << "1234567" << length;
        QTest::newRow("7 characters, reset") << forget << "a@b.com"
                                             << "1234567" << length;
        // Blanks count as characters of a password. Trimmed, these eight would be empty and the
        // row would get the message about missing input.
        QTest::newRow("8 blanks pass") << reg << "a@qq.com"
                                       << "        "
                                       << "";
    }

    void validation()
    {
        QFETCH(int, mode);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // 0 asks for no code. No row sets one, and the valid register and reset rows are still
        // expected to send their request.
        panel().setAnswer(apiAt("/guest/comm/config"),
                          FakeAnswer::data(FakePanel::guestConfig(0, FakePanel::mailDomains())));
        auto vm = page(SignInViewModel::Mode(mode));
        vm->setEmail(email);
        vm->setPassword(password);
        // Created after page(), so a toast shown while the configuration loads would not be taken
        // for the form's message.
        ToastRecorder toasts;
        // Drops what loading the page sent, leaving only requests made by the submit itself.
        panel().clearRequests();
        await(vm->submitSignIn());
        // Any of the three addresses counts, so a form sent to the wrong one is noticed in the
        // rows that expect no request.
        const bool requested = panel().requestCount(apiAt("/passport/auth/login")) +
                                   panel().requestCount(apiAt("/passport/auth/register")) +
                                   panel().requestCount(apiAt("/passport/auth/forget")) >
                               0;
        // An empty message in the table stands for valid input, so a request must go out exactly
        // when there is no message to show.
        QCOMPARE(requested, message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(toasts.texts(), QStringList{message});
        }
    }

    void loginStoresTokenAndOpensHome()
    {
        auto vm = page();
        // Address and password are both given with blanks around them. Below, the address arrives
        // trimmed and the password unchanged, because blanks may belong to it.
        vm->setEmail(QStringLiteral(" user@example.com "));
        vm->setPassword(QStringLiteral(" pw "));
        QSignalSpy signedIn(vm.get(), &SignInViewModel::signedIn);
        // Runs the submit to its end, signal included, so the checks that follow need no waiting.
        await(vm->submitSignIn());
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(signedIn.first().at(0).value<MainTab::Tab>(), MainTab::Home);
        QCOMPARE(signedIn.first().at(1).toString(), QString());
        QCOMPARE(panelClient().authToken().value_or(QString()), QStringLiteral("fake-auth-data-1"));
        const FakeRequest request = panel().requests(apiAt("/passport/auth/login")).first();
        QCOMPARE(request.field(QStringLiteral("email")), QStringLiteral("user@example.com"));
        // The password goes as typed.
        QCOMPARE(request.field(QStringLiteral("password")), QStringLiteral(" pw "));
        QVERIFY(!vm->busy());
    }

    void registerOpensNodesWithMessage()
    {
        auto vm = page(SignInViewModel::Register);
        vm->setEmail(QStringLiteral("new@qq.com"));
        vm->setPassword(QStringLiteral("longenough"));
        // The code is trimmed like the address: " 123456 " arrives as "123456", so a blank picked
        // up by copying does no harm.
        vm->setCode(QStringLiteral(" 123456 "));
        QSignalSpy signedIn(vm.get(), &SignInViewModel::signedIn);
        await(vm->submitSignIn());
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(signedIn.first().at(0).value<MainTab::Tab>(), MainTab::Nodes);
        QCOMPARE(signedIn.first().at(1).toString(),
                 QStringLiteral("注册成功！去「节点」页就能连接使用"));
        const FakeRequest request = panel().requests(apiAt("/passport/auth/register")).first();
        QCOMPARE(request.field(QStringLiteral("email_code")), QStringLiteral("123456"));
        // An invitation code left empty is not sent at all, rather than sent as an empty field.
        QVERIFY(!request.hasField(QStringLiteral("invite_code")));
    }

    void resetReturnsToLogin()
    {
        auto vm = page(SignInViewModel::Forget);
        vm->setEmail(QStringLiteral("user@example.com"));
        vm->setPassword(QStringLiteral("newpassword"));
        vm->setCode(QStringLiteral("654321"));
        ToastRecorder toasts;
        await(vm->submitSignIn());
        QCOMPARE(vm->mode(), SignInViewModel::Login);
        QCOMPARE(toasts.texts().last(), QStringLiteral("密码已重置，请登录"));
        QCOMPARE(vm->email(), QStringLiteral("user@example.com"));
        // The new password stays in the form together with the address, so the user can sign in
        // with it at once.
        QCOMPARE(vm->password(), QStringLiteral("newpassword"));
        const FakeRequest request = panel().requests(apiAt("/passport/auth/forget")).first();
        QCOMPARE(request.field(QStringLiteral("email_code")), QStringLiteral("654321"));
    }

    void failureShowsPanelMessage()
    {
        panel().setAnswer(apiAt("/passport/auth/login"),
                          FakeAnswer::fail(QStringLiteral("邮箱或密码错误"), 400));
        auto vm = page();
        vm->setEmail(QStringLiteral("user@example.com"));
        vm->setPassword(QStringLiteral("wrong"));
        ToastRecorder toasts;
        QSignalSpy signedIn(vm.get(), &SignInViewModel::signedIn);
        await(vm->submitSignIn());
        QCOMPARE(toasts.texts().last(), QStringLiteral("邮箱或密码错误"));
        QCOMPARE(signedIn.size(), 0);
        QVERIFY(!vm->busy());
        QCOMPARE(vm->mode(), SignInViewModel::Login);
        // Neither under way nor finished: an ordinary refusal must not start an update check. The
        // one that does is tested in discontinuedVersionStartsUpdateCheck().
        QVERIFY(!updateCheckBusy() && !lastUpdateCheckAt());
    }

    // The panel by itself refuses a registration in its own words; the
    // toast shows them in the window's language.
    void registrationRefusalsOfThePanel_data()
    {
        // The addresses and codes are chosen so that one thing is wrong per row: the taken address
        // comes with a code that is accepted elsewhere, the wrong code with a free address.
        QTest::addColumn<AppLang>("lang");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("toast");
        QTest::newRow("taken, en") << AppLang::en << "taken@example.com"
                                   << "123456"
                                   << "This email is already registered";
        QTest::newRow("taken, hant") << AppLang::hant << "taken@example.com"
                                     << "123456"
                                     << "郵箱已在系統中存在";
        QTest::newRow("taken, hans") << AppLang::hans << "taken@example.com"
                                     << "123456"
                                     << "邮箱已在系统中存在";
        QTest::newRow("wrong code, en") << AppLang::en << "new@qq.com"
                                        << "000000"
                                        << "Incorrect email verification code";
        QTest::newRow("wrong code, hant") << AppLang::hant << "new@qq.com"
                                          << "000000"
                                          << "郵箱驗證碼有誤";
    }
    void registrationRefusalsOfThePanel()
    {
        QFETCH(AppLang, lang);
        QFETCH(QString, email);
        QFETCH(QString, code);
        // Switches the fake to the standard panel's own refusals. No answer is set by hand here,
        // so the address and the code decide which one comes back.
        panel().useStandardPanel(true);
        auto vm = page(SignInViewModel::Register);
        vm->setEmail(email);
        vm->setPassword(QStringLiteral("longenough"));
        vm->setCode(code);
        // The language is global, hence the guard below, which puts it back even when a check
        // fails and returns early.
        setAppLanguage(lang);
        const auto restore = qScopeGuard([] { setAppLanguage(AppLang::hans); });
        ToastRecorder toasts;
        QSignalSpy signedIn(vm.get(), &SignInViewModel::signedIn);
        await(vm->submitSignIn());
        QCOMPARE(signedIn.size(), 0);
        // last() must not be called on an empty list, so a missing toast fails here first.
        QVERIFY(!toasts.texts().isEmpty());
        // QTEST compares with the "toast" column of the current row, which is why that column is
        // not fetched above.
        QTEST(toasts.texts().last(), "toast");
    }

    void discontinuedVersionStartsUpdateCheck()
    {
        // This text is what sets the case apart from failureShowsPanelMessage(): the status is 400
        // in both, yet only here does an update check follow.
        panel().setAnswer(
            apiAt("/passport/auth/login"),
            FakeAnswer::fail(QStringLiteral("当前版本已停止使用，请到官网下载最新版本后继续使用"),
                             400));
        auto vm = page();
        vm->setEmail(QStringLiteral("user@example.com"));
        vm->setPassword(QStringLiteral("pw"));
        await(vm->submitSignIn());
        // The check goes on by itself after the submit has ended, so its result is waited for.
        QTRY_VERIFY(lastUpdateCheckAt().has_value());
        QTRY_VERIFY(panel().requestCount(QStringLiteral("/app/desktop/version.json")) == 1);
    }

    void secondSubmitWhileBusySendsNothing()
    {
        panel().setAnswerDelay(apiAt("/passport/auth/login"), 300);
        auto vm = page();
        vm->setEmail(QStringLiteral("user@example.com"));
        vm->setPassword(QStringLiteral("pw"));
        // A QCoro task starts running when it is called and returns at its first suspension. The
        // request is therefore under way and busy() already true on the next line.
        auto first = vm->submitSignIn();
        QVERIFY(vm->busy());
        // The public submit() starts its work without handing back a task, as a second click on
        // the button would. Both calls fall into the 300 ms in which the first request is still
        // open.
        vm->submit();
        vm->submit();
        await(std::move(first));
        QCOMPARE(panel().requestCount(apiAt("/passport/auth/login")), 1);
    }

    void doubleClickSendsOneCode()
    {
        panel().setAnswerDelay(apiAt("/passport/comm/sendEmailVerify"), 300);
        auto vm = page(SignInViewModel::Forget);
        vm->setEmail(QStringLiteral("user@example.com"));
        auto first = vm->sendEmailCode();
        // The button is off from the moment of sending, before any countdown exists. Otherwise a
        // second click could pass while the answer is on its way.
        QVERIFY(!vm->codeButtonEnabled());
        vm->sendCode();
        await(std::move(first));
        QCOMPARE(panel().requestCount(apiAt("/passport/comm/sendEmailVerify")), 1);
    }

    void codeCountdown()
    {
        // The 60 s countdown then takes about 0.6 s of real time.
        Clock::instance().setTimeScale(0.01);  // a second lasts 10 ms
        auto vm = page(SignInViewModel::Forget);
        vm->setEmail(QStringLiteral("user@example.com"));
        ToastRecorder toasts;
        await(vm->sendEmailCode());
        QCOMPARE(toasts.texts().last(), QStringLiteral("验证码已发送，请查收邮箱"));
        QCOMPARE(vm->codeButtonText(), QStringLiteral("60s"));
        QCOMPARE(vm->codeSendCount(), 1);
        QVERIFY(!vm->codeButtonEnabled());
        // Attached after the code was sent and before the event loop turns again, so it sees the
        // ticks alone: 60 to 59 is the first, 1 to 0 the sixtieth.
        QSignalSpy ticks(vm.get(), &SignInViewModel::codeStateChanged);
        QTRY_COMPARE(vm->codeButtonText(), QStringLiteral("获取验证码"));
        QCOMPARE(ticks.size(), 60);  // one a second, and the timer stops at 0
        QVERIFY(vm->codeButtonEnabled());
        QCOMPARE(vm->codeCountdown(), 0);
        // A second code replays the hint and restarts the countdown.
        await(vm->sendEmailCode());
        // The count goes up with each code sent, which tells a second one from the first even
        // though both show the same hint.
        QCOMPARE(vm->codeSendCount(), 2);
        QCOMPARE(vm->codeCountdown(), 60);
    }

    void codeChecksTheAddressFirst_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        // The empty address has its own message here. The form's text asks for address and
        // password, and a code needs no password.
        QTest::newRow("empty") << "" << QStringLiteral("请先填写邮箱");
        QTest::newRow("malformed") << "nobody" << QStringLiteral("邮箱格式不正确");
        QTest::newRow("unlisted domain")
            << "a@example.org"
            << QStringLiteral("请使用主流邮箱注册（Gmail、QQ、163、Outlook 等）");
    }

    void codeChecksTheAddressFirst()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        // Asks for a code in registration and supplies the domain list, without which the unlisted
        // address would have nothing to fail against.
        panel().setAnswer(apiAt("/guest/comm/config"),
                          FakeAnswer::data(FakePanel::guestConfig(1, FakePanel::mailDomains())));
        auto vm = page(SignInViewModel::Register);
        vm->setEmail(email);
        ToastRecorder toasts;
        await(vm->sendEmailCode());
        QCOMPARE(toasts.texts().last(), message);
        // The address is judged before anything is sent, so a refused one costs no request and
        // leaves the button without a countdown.
        QCOMPARE(panel().requestCount(apiAt("/passport/comm/sendEmailVerify")), 0);
        QCOMPARE(vm->codeCountdown(), 0);
    }

    void failedCodeStartsNoCountdown()
    {
        panel().setAnswer(apiAt("/passport/comm/sendEmailVerify"),
                          FakeAnswer::fail(QStringLiteral("发送频繁"), 400));
        auto vm = page(SignInViewModel::Forget);
        vm->setEmail(QStringLiteral("user@example.com"));
        ToastRecorder toasts;
        await(vm->sendEmailCode());
        QCOMPARE(toasts.texts().last(), QStringLiteral("发送频繁"));
        QCOMPARE(vm->codeCountdown(), 0);
        // After a refusal the button stays usable, so the user can try again at once instead of
        // waiting 60 s for a code that was never sent.
        QVERIFY(vm->codeButtonEnabled());
    }

    void spamHintMotion()
    {
        using M = SpamHintMotion;
        // The curves are plain functions of the elapsed seconds, so they can be checked at single
        // points without a running animation.
        QCOMPARE(M::scaleAt(0), 0.9);
        QVERIFY(M::scaleAt(0.25) > 1.0);  // the slight overshoot
        QCOMPARE(M::scaleAt(0.4), 1.0);
        QCOMPARE(M::borderOpacityAt(0), 0.575);
        // 1 / 1.2 s is about 0.833 s and cannot be held exactly, so the peak of 0.8 is compared
        // with a tolerance. The border starts at 0.575 and is back there by 7 s.
        QVERIFY(qFuzzyCompare(M::borderOpacityAt(1.0 / 1.2), 0.8));
        QCOMPARE(M::borderOpacityAt(7), 0.575);
        QCOMPARE(M::opacityAt(5.9), 1.0);
        // Somewhere between full and gone: the hint is opaque at 5.9 s and invisible at 12 s.
        QVERIFY(M::opacityAt(9) < 1.0 && M::opacityAt(9) > 0.0);
        QCOMPARE(M::opacityAt(12), 0.0);
        QCOMPARE(M::heightFactorAt(11.9), 1.0);
        // The height closes after the hint has faded: still full at 11.9 s, half at 13 s and
        // nothing at 14 s, so the items below move up behind an already invisible hint.
        QCOMPARE(M::heightFactorAt(13), 0.5);
        QCOMPARE(M::heightFactorAt(14), 0.0);
    }

    void pageClosedMidRequest()
    {
        panel().setAnswerDelay(apiAt("/passport/auth/login"), 200);
        panel().setAnswerDelay(apiAt("/passport/comm/sendEmailVerify"), 200);
        panel().setAnswerDelay(apiAt("/guest/comm/config"), 200);
        // Not made by page(), which would wait for the configuration. Here that request has to be
        // still open when the model is destroyed.
        auto vm = std::make_unique<SignInViewModel>();
        auto config = vm->loadGuestConfig();
        vm->setEmail(QStringLiteral("user@example.com"));
        vm->setPassword(QStringLiteral("pw"));
        auto submit = vm->submitSignIn();
        // The submit has already started as a login, so changing the mode only affects what
        // follows: the code is now requested for a reset.
        vm->setMode(SignInViewModel::Forget);
        auto code = vm->sendEmailCode();
        // Destroys the model with three tasks suspended. They are held in locals outside it, so
        // they resume afterwards and must not reach back into the model.
        vm.reset();
        // Each task is run to its end; an exception thrown after the model was gone would come out
        // of await() and fail the test.
        await(std::move(config));
        await(std::move(submit));
        await(std::move(code));
        // The token still arrived: the service stores it, the page is simply gone.
        QCOMPARE(panelClient().authToken().value_or(QString()), QStringLiteral("fake-auth-data-1"));
    }
};

// No window is opened here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(SignInViewModelTest)
#include "tst_signin_viewmodel.moc"
