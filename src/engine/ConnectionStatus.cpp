/*
 * Makes the immutable values that engines publish. Equality compares the shared data's address, so
 * it matters which factory shares and which allocates: the two fixed states copy one static value,
 * while each connected value is new.
 */
#include "engine/ConnectionStatus.h"

namespace tovira {
namespace {

const QString kZeroElapsed = QStringLiteral("00:00:00");

}  // namespace

ConnectionStatus::ConnectionStatus() : ConnectionStatus(disconnected()) {}

ConnectionStatus ConnectionStatus::disconnected()
{
    static const ConnectionStatus value(
        std::make_shared<const Data>(Data{QString(kStateDisconnected), kZeroElapsed, {}, {}}));
    return value;
}

ConnectionStatus ConnectionStatus::connecting()
{
    static const ConnectionStatus value(
        std::make_shared<const Data>(Data{QString(kStateConnecting), kZeroElapsed, {}, {}}));
    return value;
}

ConnectionStatus ConnectionStatus::connected(qint64 elapsedSeconds, qint64 upRate, qint64 downRate)
{
    // New data on each call, so two ticks with the same numbers still differ and notify.
    return ConnectionStatus(std::make_shared<const Data>(
        Data{QString(kStateConnected), formatElapsed(elapsedSeconds), upRate, downRate}));
}

QVariant ConnectionStatus::upRateValue() const
{
    return d->upRate ? QVariant::fromValue(*d->upRate) : QVariant();
}

QVariant ConnectionStatus::downRateValue() const
{
    return d->downRate ? QVariant::fromValue(*d->downRate) : QVariant();
}

QString formatElapsed(qint64 seconds)
{
    // Negative input counts as 0. For 3725: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5 give
    // "01:02:05".
    seconds = std::max<qint64>(0, seconds);
    const auto two = [](qint64 n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') +
           two(seconds % 60);
}

}  // namespace tovira
