/*
 * Drives the sign-in page: the mode and the guest configuration decide which texts and rows show,
 * and submitting or asking for a code runs a coroutine that checks the form, awaits the panel and
 * reports the outcome as a toast or through `signedIn`. The coroutines can outlive the page, so
 * after each wait they test a guarded pointer before touching members. The busy and code-sending
 * flags are set before the wait and cleared after it, which keeps a second request of the same
 * kind from starting meanwhile.
 */
#include "ui/account/SignInViewModel.h"

#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "app/base/QuietFailure.h"
#include "panel/AccountService.h"
#include "panel/PanelError.h"
#include "panel/UpdateCheck.h"
#include "ui/kit/Kit.h"

#include <QGuiApplication>
#include <QPointer>

namespace tovira {
namespace {

using namespace std::chrono_literals;

constexpr int kCodeCooldownSeconds = 60;

}  // namespace

QString SignInViewModel::registeredStartMessage()
{
    return translate(QStringLiteral("注册成功！去「节点」页就能连接使用"));
}

SignInViewModel::SignInViewModel(QObject* parent) : QObject(parent)
{
    connect(&m_countdownTimer, &QTimer::timeout, this, &SignInViewModel::tick);
    // The domain hint and the code row depend on both the mode and the configuration but can name
    // only one notify signal, so either change is forwarded to formChanged.
    connect(this, &SignInViewModel::modeChanged, this, &SignInViewModel::formChanged);
    connect(this, &SignInViewModel::configChanged, this, &SignInViewModel::formChanged);
}

SignInViewModel::~SignInViewModel() = default;

void SignInViewModel::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void SignInViewModel::setEmail(const QString& text)
{
    // The page binds the fields two-way; returning on an equal value keeps the write-back from
    // raising another change signal.
    if (m_email == text)
        return;
    m_email = text;
    emit fieldsChanged();
}

void SignInViewModel::setPassword(const QString& text)
{
    if (m_password == text)
        return;
    m_password = text;
    emit fieldsChanged();
}

void SignInViewModel::setCode(const QString& text)
{
    if (m_code == text)
        return;
    m_code = text;
    emit fieldsChanged();
}

void SignInViewModel::setInvite(const QString& text)
{
    if (m_invite == text)
        return;
    m_invite = text;
    emit fieldsChanged();
}

QString SignInViewModel::title() const
{
    switch (m_mode) {
        case Register:
            return translate(QStringLiteral("注册账号"));
        case Forget:
            return translate(QStringLiteral("重置密码"));
        case Login:
            break;
    }
    return translate(QStringLiteral("登录"));
}

QString SignInViewModel::subtitle() const
{
    switch (m_mode) {
        case Register:
            return translate(QStringLiteral("注册后选择套餐即可使用"));
        case Forget:
            return translate(QStringLiteral("验证邮箱后设置新密码"));
        case Login:
            break;
    }
    return translate(QStringLiteral("欢迎回来，登录后一键连接"));
}

QString SignInViewModel::passwordHint() const
{
    return m_mode == Forget ? translate(QStringLiteral("新密码（至少 8 位）"))
                            : translate(QStringLiteral("密码"));
}

QString SignInViewModel::inviteHint() const
{
    return m_config.inviteRequired ? translate(QStringLiteral("邀请码（必填）"))
                                   : translate(QStringLiteral("邀请码（选填）"));
}

QString SignInViewModel::domainHint() const
{
    return m_mode == Register ? emailDomainHint(m_config.emailSuffixWhitelist) : QString();
}

bool SignInViewModel::showCodeRow() const
{
    // Login never asks for a code, a reset does so whatever the configuration says, and
    // registering follows the panel's setting.
    return m_mode == Forget || (m_mode == Register && m_config.emailVerifyRequired);
}

QString SignInViewModel::toggleLinkText() const
{
    return m_mode == Register ? translate(QStringLiteral("已有账号，去登录"))
                              : translate(QStringLiteral("注册新账号"));
}

QString SignInViewModel::secondLinkText() const
{
    switch (m_mode) {
        case Login:
            return translate(QStringLiteral("忘记密码"));
        case Forget:
            return translate(QStringLiteral("返回登录"));
        case Register:
            break;
    }
    return {};
}

QString SignInViewModel::codeButtonText() const
{
    // Zero is the idle state, so the caption switches from "1s" straight back to the request text.
    if (m_codeCountdown < 1)
        return translate(QStringLiteral("获取验证码"));
    return QString::number(m_codeCountdown) + QLatin1Char('s');
}

bool SignInViewModel::codeButtonEnabled() const
{
    // Disabled while a request runs too, so that a double click sends one code.
    return m_codeCountdown < 1 && !m_codeSending;
}

void SignInViewModel::toggleRegisterLogin()
{
    setMode(m_mode == Register ? Login : Register);
}

void SignInViewModel::start()
{
    // Not awaited: the page is usable with the current configuration, and the answer updates it
    // through configChanged when it arrives.
    loadGuestConfig();
    // A user left on this page gets the update check when the program comes
    // back to the foreground, as in the main window.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // The exchange marks the observer as installed and tells whether it already was, so calling
    // start() again reloads the configuration but does not connect a second handler. Without a GUI
    // application the flag stays unset.
    if (!app || std::exchange(m_lifecycleObserved, true))
        return;
    m_lifecycle = QGuiApplication::applicationState();
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Only a change into the active state counts: inactive to active is a return,
                // active to active is not. The previous state must be compared before it is
                // overwritten below.
                const bool resumed =
                    state == Qt::ApplicationActive && m_lifecycle != Qt::ApplicationActive;
                m_lifecycle = state;
                if (resumed)
                    maybeCheckForUpdate(QPointer<QObject>(this));
            });
}

void SignInViewModel::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    // Drops a connection still waiting for the previous window's frame, so that only the current
    // window can start the check.
    disconnect(m_firstFrame);
    m_window = window;
    // Frames are swapped on the render thread: one queued call, and the
    // connection is gone after it, so later frames cost nothing. (A QML
    // handler of the signal would stay connected, and Qt hands every frame
    // of it over to the GUI thread through an object of its own that is
    // never freed when the window goes first.)
    if (window && !m_updateChecked)
        m_firstFrame =
            connect(window, &QQuickWindow::frameSwapped, this, &SignInViewModel::checkForUpdateOnce,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    emit windowChanged();
}

void SignInViewModel::checkForUpdateOnce()
{
    // The check may also be called directly while a frame's call is still queued; the flag, set
    // before the check starts, lets just one through.
    if (m_updateChecked)
        return;
    m_updateChecked = true;
    checkForUpdate(QPointer<QObject>(this));
}

QCoro::Task<> SignInViewModel::loadGuestConfig()
{
    // The page can be destroyed while the request is pending. This pointer lives in the coroutine
    // and turns null then, so it is tested before any member is used.
    const QPointer<SignInViewModel> self(this);
    QJsonObject answer;
    try {
        answer = co_await fetchGuestConfig();
    } catch (...) {
        // The defaults stand: no code, invite optional, any domain.
        ignoreQuietFailure(QuietFailure::guestConfiguration);
        co_return;
    }
    if (self)
        self->applyGuestConfig(answer);
}

void SignInViewModel::applyGuestConfig(const QJsonObject& answer)
{
    // The qualification is needed because the member function of the same name hides the free one.
    tovira::applyGuestConfig(m_config, answer);
    emit configChanged();
}

std::optional<QString> SignInViewModel::validateEmail(const QString& trimmedEmail) const
{
    return tovira::validateEmail(trimmedEmail, m_mode == Register, m_config.emailSuffixWhitelist);
}

void SignInViewModel::showPanelError(const QString& message)
{
    showToast(message);
    const QString discontinued =
        translate(QStringLiteral("当前版本已停止使用，请到官网下载最新版本后继续使用"));
    // A substring match, so the notice is also found inside a longer message. Both sides must be
    // in the same language, as the search text is the translated one.
    if (message.contains(discontinued))
        checkForUpdate(QPointer<QObject>(this));
}

void SignInViewModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

QCoro::Task<> SignInViewModel::submitSignIn()
{
    if (m_busy)
        co_return;
    // The fields and the mode can change while the request runs. These copies keep the request and
    // the handling of its result on what was submitted, so a registration still ends as one after
    // a mode switch.
    const QString email = m_email.trimmed();
    const QString password = m_password;
    const Mode mode = m_mode;
    // Login skips the length rule, so an existing shorter password can still be entered;
    // registering and resetting enforce it.
    if (auto blocker = submitBlocker(email, password, mode == Register, mode != Login,
                                     m_config.emailSuffixWhitelist)) {
        showPanelError(*blocker);
        co_return;
    }
    // Set only after the checks pass, so a rejected form leaves the page idle. Nothing suspends
    // between the test of m_busy and here, so two submits cannot both get through.
    setBusy(true);
    const QPointer<SignInViewModel> self(this);
    const QString code = m_code.trimmed();
    const QString invite = m_invite.trimmed();
    std::optional<QString> failure;
    try {
        if (mode == Forget)
            co_await resetPassword(email, code, password);
        else if (mode == Register)
            co_await registerAccount(email, password, code, invite);
        else
            co_await login(email, password);
    } catch (...) {
        // Only the text is kept here; it is shown further down, once the page is known to still
        // exist.
        failure = userFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        showPanelError(*failure);
    } else if (mode == Forget) {
        showPanelError(translate(QStringLiteral("密码已重置，请登录")));
        // Changing the mode leaves the fields alone, so the address and the new password are
        // already filled in for the login.
        setMode(Login);
    } else if (mode == Register) {
        emit signedIn(kRegisteredStartTab, registeredStartMessage());
    } else {
        emit signedIn(MainTab::Home, QString());
    }
    // The page may have been taken down by the hand-off.
    if (self)
        setBusy(false);
}

QCoro::Task<> SignInViewModel::sendEmailCode()
{
    if (m_codeSending || m_codeCountdown > 0)
        co_return;
    const QString email = m_email.trimmed();
    // Tested separately because the format check would call an empty field a malformed address.
    if (email.isEmpty()) {
        showPanelError(translate(QStringLiteral("请先填写邮箱")));
        co_return;
    }
    if (auto message = validateEmail(email)) {
        showPanelError(*message);
        co_return;
    }
    m_codeSending = true;
    emit codeStateChanged();
    const QPointer<SignInViewModel> self(this);
    std::optional<QString> failure;
    try {
        co_await requestEmailCode(email);
    } catch (...) {
        failure = userFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    // On failure the button is released at once, with no cooldown. On success the signal is left
    // to startCountdown, so the bindings hear of the end of sending and the new countdown
    // together.
    m_codeSending = false;
    if (failure) {
        emit codeStateChanged();
        showPanelError(*failure);
        co_return;
    }
    showPanelError(translate(QStringLiteral("验证码已发送，请查收邮箱")));
    startCountdown();
}

void SignInViewModel::startCountdown()
{
    m_codeCountdown = kCodeCooldownSeconds;
    // Rises with each code sent and is not reset by the countdown, so a send can be told apart
    // from a mere tick, which raises the same signal.
    ++m_codeSendCount;
    m_countdownTimer.stop();
    Clock::instance().start(m_countdownTimer, 1s);
    emit codeStateChanged();
}

void SignInViewModel::tick()
{
    // Starting from 60, the sixtieth tick reaches 0 and stops the timer; the signal after it is
    // what makes the button enabled again.
    --m_codeCountdown;
    if (m_codeCountdown <= 0)
        m_countdownTimer.stop();
    emit codeStateChanged();
}

}  // namespace tovira
