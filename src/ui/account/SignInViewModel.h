#pragma once

#include "app/MainTab.h"
#include "ui/account/SignInRules.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

namespace tovira {

// The sign-in page's state and decisions: the three modes, the guest
// configuration, the checks before a request, the e-mail code countdown and
// the hand-off to the main window. The page binds the fields two-way and
// forwards `signedIn` to the shell.
class SignInViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY fieldsChanged)
    Q_PROPERTY(QString invite READ invite WRITE setInvite NOTIFY fieldsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool emailVerifyRequired READ emailVerifyRequired NOTIFY configChanged)
    Q_PROPERTY(bool inviteRequired READ inviteRequired NOTIFY configChanged)
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY modeChanged)
    Q_PROPERTY(QString passwordHint READ passwordHint NOTIFY modeChanged)
    Q_PROPERTY(QString inviteHint READ inviteHint NOTIFY configChanged)
    Q_PROPERTY(QString domainHint READ domainHint NOTIFY formChanged)
    Q_PROPERTY(bool showCodeRow READ showCodeRow NOTIFY formChanged)
    Q_PROPERTY(bool showInviteField READ showInviteField NOTIFY modeChanged)
    Q_PROPERTY(QString toggleLinkText READ toggleLinkText NOTIFY modeChanged)
    Q_PROPERTY(QString secondLinkText READ secondLinkText NOTIFY modeChanged)
    Q_PROPERTY(int codeCountdown READ codeCountdown NOTIFY codeStateChanged)
    Q_PROPERTY(int codeSendCount READ codeSendCount NOTIFY codeStateChanged)
    Q_PROPERTY(bool codeSending READ codeSending NOTIFY codeStateChanged)
    Q_PROPERTY(QString codeButtonText READ codeButtonText NOTIFY codeStateChanged)
    Q_PROPERTY(bool codeButtonEnabled READ codeButtonEnabled NOTIFY codeStateChanged)
    // The page's window: its first frame starts the update check.
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    enum Mode { Login, Register, Forget };
    Q_ENUM(Mode)

    // The main window's start after a registration.
    static constexpr MainTab::Tab kRegisteredStartTab = MainTab::Nodes;
    static QString registeredStartMessage();

    explicit SignInViewModel(QObject* parent = nullptr);
    ~SignInViewModel() override;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    const QString& email() const { return m_email; }
    void setEmail(const QString& text);
    const QString& password() const { return m_password; }
    void setPassword(const QString& text);
    const QString& code() const { return m_code; }
    void setCode(const QString& text);
    const QString& invite() const { return m_invite; }
    void setInvite(const QString& text);

    bool busy() const { return m_busy; }
    bool emailVerifyRequired() const { return m_config.emailVerifyRequired; }
    bool inviteRequired() const { return m_config.inviteRequired; }
    const QStringList& emailSuffixWhitelist() const { return m_config.emailSuffixWhitelist; }

    QString title() const;
    QString subtitle() const;
    QString passwordHint() const;
    QString inviteHint() const;
    QString domainHint() const;
    bool showCodeRow() const;
    bool showInviteField() const { return m_mode == Register; }
    QString toggleLinkText() const;
    QString secondLinkText() const;

    int codeCountdown() const { return m_codeCountdown; }
    int codeSendCount() const { return m_codeSendCount; }
    bool codeSending() const { return m_codeSending; }
    QString codeButtonText() const;
    bool codeButtonEnabled() const;

    // The start: reads the guest configuration (failures keep the defaults)
    // and starts watching for returns to the foreground.
    Q_INVOKABLE void start();
    QQuickWindow* window() const { return m_window; }
    // Runs the update check once the window has swapped its next frame.
    void setWindow(QQuickWindow* window);
    // The update check the page runs after its first frame.
    void checkForUpdateOnce();

    Q_INVOKABLE void submit() { submitSignIn(); }
    Q_INVOKABLE void sendCode() { sendEmailCode(); }
    Q_INVOKABLE void toggleRegisterLogin();
    Q_INVOKABLE void switchToForget() { setMode(Forget); }
    Q_INVOKABLE void switchToLogin() { setMode(Login); }

    QCoro::Task<> loadGuestConfig();
    QCoro::Task<> submitSignIn();
    QCoro::Task<> sendEmailCode();
    void applyGuestConfig(const QJsonObject& answer);
    std::optional<QString> validateEmail(const QString& trimmedEmail) const;
    // Shows a message; the discontinued-version text also starts the update check.
    void showPanelError(const QString& message);

signals:
    void modeChanged();
    void fieldsChanged();
    void busyChanged();
    void configChanged();
    void formChanged();
    void codeStateChanged();
    void windowChanged();
    // Signed in: the page gives way to the main window on that tab.
    void signedIn(tovira::MainTab::Tab startTab, const QString& startMessage);

private:
    void setBusy(bool busy);
    void startCountdown();
    void tick();

    Mode m_mode = Login;
    QString m_email;
    QString m_password;
    QString m_code;
    QString m_invite;
    bool m_busy = false;
    GuestConfig m_config;
    int m_codeCountdown = 0;
    int m_codeSendCount = 0;
    bool m_codeSending = false;
    bool m_updateChecked = false;
    // The application's state as last seen, to tell a return to the foreground.
    Qt::ApplicationState m_lifecycle = Qt::ApplicationActive;
    bool m_lifecycleObserved = false;
    QTimer m_countdownTimer;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_firstFrame;
};

}  // namespace tovira
