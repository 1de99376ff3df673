#pragma once

#include "app/models/SubscriptionInfo.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

// Sign-in, registration and the account's subscription. Every operation raises
// PanelError unless its comment says otherwise; in demo mode each one answers
// from the demo data without any request.
namespace tovira {

// Signs in and stores the token the panel hands out.
QCoro::Task<> login(QString email, QString password);

// Registers, signs in and stores the token. An empty e-mail code or invite code
// is left out of the request altogether.
QCoro::Task<> registerAccount(QString email, QString password, QString emailCode,
                              QString inviteCode);

QCoro::Task<> resetPassword(QString email, QString emailCode, QString password);

QCoro::Task<> requestEmailCode(QString email);

// The panel's guest configuration (`is_email_verify`, `is_invite_force`,
// `email_whitelist_suffix`, ...); an empty object when the answer is no object.
QCoro::Task<QJsonObject> fetchGuestConfig();

// The signed-in user's subscription. Also throws JsonConversionError when the
// answer is not an object or holds a number without an integer value.
QCoro::Task<SubscriptionInfo> fetchSubscription();

}  // namespace tovira
