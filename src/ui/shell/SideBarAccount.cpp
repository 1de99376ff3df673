/*
 * Turns the application state's subscription into the texts of the account card. A change of the
 * state and a change of the language lead to the same recomputation, which compares the fresh
 * texts with the stored ones and emits one signal when at least one differs.
 */
#include "ui/shell/SideBarAccount.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "app/models/SubscriptionInfo.h"

#include <QFile>

namespace tovira {

SideBarAccount::SideBarAccount(QObject* parent) : SideBarAccount(AppState::instance(), parent) {}

SideBarAccount::SideBarAccount(AppState& state, QObject* parent) : QObject(parent), m_state(&state)
{
    connect(&state, &AppState::changed, this, &SideBarAccount::update);
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &SideBarAccount::update);
    update();
}

QString SideBarAccount::productIcon()
{
    static const QString path = QStringLiteral(":/qt/qml/Tovira/assets/icon.png");
    return QFile::exists(path) ? QStringLiteral("qrc") + path : QString();
}

void SideBarAccount::update()
{
    // The language notifier can still signal after the state is gone; the guarded pointer is null
    // then and the card keeps its last texts.
    if (!m_state)
        return;
    const auto& subscription = m_state->subscription();
    bool visible = subscription.has_value();
    QString avatar, email, planLine;
    if (subscription) {
        email = subscription->email;
        avatar = email.isEmpty() ? QStringLiteral("?") : email.left(1).toUpper();
        if (!subscription->hasPlan) {
            planLine = translate(QStringLiteral("未开通会员"));
        } else {
            const QString plan = localizeNodeText(subscription->planName.value_or(QString()));
            const auto days = daysUntilExpiry(*subscription);
            planLine = days ? translate(QStringLiteral("{0} · 剩 {1} 天"), {plan, *days}) : plan;
        }
    }
    // The state also signals for things the card doesn't show, such as a favourite; equal texts
    // stop here, so bindings aren't evaluated again.
    if (visible == m_visible && avatar == m_avatar && email == m_email && planLine == m_planLine)
        return;
    m_visible = visible;
    m_avatar = avatar;
    m_email = email;
    m_planLine = planLine;
    emit changed();
}

}  // namespace tovira
