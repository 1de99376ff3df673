#pragma once

#include "app/models/PanelRecords.h"
#include "app/models/RewardsInfo.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Invitations, check-in, commission and redeem codes. Every operation raises
// PanelError unless its comment says otherwise; decoding failures raise
// JsonConversionError. In demo mode each one answers from the demo data.
namespace tovira {

// The program's own invite endpoint, else the panel's standard invite
// endpoints (creating the user's first code when there is none). An expired
// sign-in on the first endpoint is raised without trying the fallback.
QCoro::Task<InviteInfo> fetchInviteInfo();

QCoro::Task<RewardsInfo> fetchRewards();

// Checks in for today; answers the megabytes credited.
QCoro::Task<qint64> checkIn();

// Moves `amount` cents of commission to the account balance.
QCoro::Task<> transferToBalance(qint64 amount);

// What redeeming a code gave: `kind` "coupon" carries a coupon `code` for the
// next order; `message` is the panel's text to show.
struct RedeemResult {
    QString kind;
    QString message;
    QString code;
};

QCoro::Task<RedeemResult> redeemCode(QString code);

}  // namespace tovira
