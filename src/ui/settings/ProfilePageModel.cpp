/*
 * Feeds the profile page from the application state: each getter works out its value when asked,
 * through the free functions of the profile view, and a single signal makes the bindings ask
 * again. Signing out is the one longer action. It runs as a coroutine that waits for the logout,
 * then either toasts the failure or switches to the sign-in route, depending on whether the token
 * is still there.
 */
#include "ui/settings/ProfilePageModel.h"

#include "app/AppState.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "panel/PanelClient.h"
#include "panel/PanelError.h"
#include "ui/kit/Kit.h"
#include "ui/settings/ProfileView.h"
#include "ui/shell/ShellRoutes.h"

#include <QVariantMap>

namespace tovira {

ProfilePageModel::ProfilePageModel(QObject* parent) : ProfilePageModel(AppState::instance(), parent)
{
}

ProfilePageModel::ProfilePageModel(AppState& state, QObject* parent)
    : QObject(parent), m_state(state)
{
    connect(&m_state, &AppState::changed, this, &ProfilePageModel::changed);
    // The texts are translated inside the getters, so a language change must renew them even when
    // the account data stays the same.
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &ProfilePageModel::changed);
}

QString ProfilePageModel::avatarLetter() const
{
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no argument.
    return tovira::avatarLetter(m_state.subscription() ? m_state.subscription()->email : QString());
}

QString ProfilePageModel::accountTitle() const
{
    return tovira::accountTitle(m_state.subscription() ? m_state.subscription()->email : QString());
}

QString ProfilePageModel::membershipText() const
{
    return membershipLine(m_state.subscription(), m_state.currentPlanTier()).text;
}

QString ProfilePageModel::membershipIcon() const
{
    return membershipLine(m_state.subscription(), m_state.currentPlanTier()).icon;
}

QColor ProfilePageModel::membershipColor() const
{
    return membershipLine(m_state.subscription(), m_state.currentPlanTier()).color;
}

QVariantList ProfilePageModel::tiles() const
{
    QVariantList list;
    // The clock is read only here, so the days left move on with the next changed signal, not as
    // time passes.
    for (const ProfileStatTile& tile :
         quotaTiles(m_state.subscription(), Clock::instance().now())) {
        list.append(QVariantMap{{QStringLiteral("value"), tile.value},
                                {QStringLiteral("unit"), tile.unit},
                                {QStringLiteral("caption"), tile.caption}});
    }
    return list;
}

QString ProfilePageModel::versionText() const
{
    return QStringLiteral("v" TOVIRA_VERSION);
}

void ProfilePageModel::refresh()
{
    m_state.refreshAccount();
}

void ProfilePageModel::openPlansTab()
{
    m_state.setMainTab(MainTab::Plans);
}

void ProfilePageModel::signOut()
{
    // The returned task is dropped; a QCoro coroutine starts at once and runs on without its task
    // object.
    confirmSignOut();
}

QCoro::Task<> ProfilePageModel::confirmSignOut()
{
    // A second call while the logout is pending ends here, so only one logout runs per model.
    if (m_signingOut)
        co_return;
    m_signingOut = true;
    emit signingOutChanged();
    // Must be taken before the wait: the model may be destroyed during it, and afterwards only
    // this pointer can tell.
    QPointer<ProfilePageModel> self(this);
    std::optional<QString> failure;
    try {
        co_await m_state.logout();
    } catch (...) {
        // The failure is only kept as text here, because whether it is shown depends on the checks
        // after the wait.
        failure = userFailureText(std::current_exception(),
                                  translate(QStringLiteral("退出登录失败，请稍后重试")));
    }
    if (!self)
        co_return;
    m_signingOut = false;
    emit signingOutChanged();
    // A sign-out is whole or not at all: while the token is still there
    // nothing else changed, the page stays and says so; once it has gone the
    // user is out, whatever failed after.
    if (failure && panelClient().authToken()) {
        showToast(*failure);
        co_return;
    }
    ShellRoutes::instance().buildSignInRoute();
}

}  // namespace tovira
