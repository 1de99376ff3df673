#pragma once

#include "app/models/RewardsInfo.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace tovira {

// One day of the check-in strip and its look.
struct CheckinDayTile {
    int day = 1;  // 1-based
    qint64 megabytes = 0;
    bool done = false;
    bool today = false;
    bool bigPrize = false;

    QString dayLabel() const;    // "第3天"
    QString amountText() const;  // "50M"
    QString markText() const;    // "今天", "大奖" or empty (a done tile shows a check)
    QColor markColor() const;
    QColor amountColor() const;
    QColor fillColor() const;
    QColor borderColor() const;
    qreal borderWidth() const;
    bool operator==(const CheckinDayTile&) const = default;
};

// What the check-in card shows. Without any day in the cycle there is nothing
// to show, so `shown` is false and the rest stays empty.
class CheckinCardView {
    Q_GADGET
    QML_VALUE_TYPE(checkinCardView)
    Q_PROPERTY(bool shown MEMBER shown CONSTANT)
    Q_PROPERTY(QString streakText MEMBER streakText CONSTANT)
    Q_PROPERTY(bool todayDone MEMBER todayDone CONSTANT)
    Q_PROPERTY(QString buttonLabel MEMBER buttonLabel CONSTANT)
    Q_PROPERTY(bool buttonEnabled MEMBER buttonEnabled CONSTANT)
    Q_PROPERTY(QString bannerText MEMBER bannerText CONSTANT)

public:
    bool shown = false;
    QString streakText;
    bool todayDone = false;
    QString buttonLabel;
    bool buttonEnabled = false;
    QString bannerText;
    QList<CheckinDayTile> tiles;
    bool operator==(const CheckinCardView&) const = default;
};

// The card for the rewards answer (none: no card); `busy` while a check-in runs.
CheckinCardView checkinCardView(const std::optional<RewardsInfo>& rewards, bool busy);

}  // namespace tovira
