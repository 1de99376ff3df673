/*
 * Derives everything the home pages show from the application state and the engine's status.
 * State, engine and language signals all end in `update`, which takes one status, computes a full
 * set of values from it and emits only for what differs from the cached set. `compute` changes no
 * member, so the constructor can use it to fill the first values without a signal. While not live,
 * `update` returns early and the cached values stay.
 */
#include "ui/home/HomeViewModel.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "ui/kit/ProtocolLabels.h"

namespace tovira {
namespace {

const QColor kTeal(0xFF34E1C4);
const QColor kBlue(0xFF4C8DFF);
const QColor kOrange(0xFFFF8A65);
const QColor kLightTeal(0xFF6FF0D8);
const QColor kLightBlue(0xFF7FB0FF);
const QColor kLightOrange(0xFFFFB199);

constexpr QLatin1String kStateDisconnecting("DISCONNECTING");

QString ipLineFor(const std::optional<IpLocation>& ip)
{
    if (!ip)
        return translate(QStringLiteral("正在获取 IP…"));
    // The name looked up by code is preferred; the name that came with the location is used only
    // when the code is empty.
    const QString place = !ip->countryCode().isEmpty() ? countryNameOf(ip->countryCode())
                                                       : localizeNodeText(ip->countryName());
    return QLatin1Char(' ') + place + QStringLiteral(" · ") + ip->address();
}

}  // namespace

QColor statusColorFor(const QString& state)
{
    if (state == kStateConnected)
        return kTeal;
    if (state == kStateConnecting)
        return kBlue;
    // Disconnecting and any state not named above share orange with disconnected.
    return kOrange;
}

QColor statusTextColorFor(const QString& state)
{
    if (state == kStateConnected)
        return kLightTeal;
    if (state == kStateConnecting)
        return kLightBlue;
    return kLightOrange;
}

QList<ProtocolOption> protocolOptions(const AppState& state)
{
    const QHash<QString, int>& counts = state.transportCounts();
    const QString fallbackBadge = translate(QStringLiteral("备用"));
    QList<ProtocolOption> options;
    for (const ProtocolRowText& row : protocolRows()) {
        const QString key = QString::fromUtf16(row.key);
        const bool isAuto = key == QLatin1String("auto");
        // "auto" is listed regardless of the counts; another protocol needs an entry in them. With
        // an entry for one transport only, the picker has at most two rows.
        if (!isAuto && !counts.contains(key))
            continue;
        ProtocolOption option;
        option.key = key;
        option.label = protocolLabel(key);
        option.badge = translate(QString::fromUtf16(row.badge));
        // Compares two translated texts, so both sides must go through `translate` in the same
        // language.
        option.badgeGrey = option.badge == fallbackBadge;
        option.description = translate(QString::fromUtf16(row.description));
        option.nodeCount = isAuto ? int(state.nodeList().size()) : counts.value(key);
        option.selected = key == state.protocolFilter();
        options.append(option);
    }
    return options;
}

HomeViewModel::HomeViewModel(QObject* parent) : HomeViewModel(AppState::instance(), parent) {}

HomeViewModel::HomeViewModel(AppState& state, QObject* parent) : QObject(parent), m_state(&state)
{
    connect(&state, &AppState::changed, this, &HomeViewModel::update);
    connect(&state.connectionEngine(), &ConnectionEngine::statusChanged, this,
            &HomeViewModel::update);
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &HomeViewModel::update);
    const ConnectionStatus status = state.connectionEngine().status();
    m_now = compute(status);
    m_status = status;
}

void HomeViewModel::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    // Sent before the catch-up, so a slot on this signal still reads the old values. When `live`
    // turned false, the `update` below returns at once.
    emit liveChanged();
    update();
}

QVariantList HomeViewModel::protocolOptionList() const
{
    QVariantList list;
    for (const ProtocolOption& option : m_now.protocolOptions)
        list.append(QVariant::fromValue(option));
    return list;
}

void HomeViewModel::update()
{
    if (!m_state || !m_live)
        return;
    const ConnectionStatus status = m_state->connectionEngine().status();
    // Both comparisons need the previous status, so they come before `m_status` is overwritten.
    const bool statusMoved = !(status == m_status);
    const bool elapsedMoved = status.elapsed() != m_status.elapsed();
    m_status = status;
    Values next = compute(status);
    if (!(next == m_now)) {
        // Both caches are replaced before the first signal, so a slot on `changed` already reads
        // the new status and elapsed time too.
        m_now = std::move(next);
        emit changed();
    }
    if (statusMoved)
        emit statusChanged();
    if (elapsedMoved)
        emit elapsedChanged();
}

HomeViewModel::Values HomeViewModel::compute(const ConnectionStatus& status) const
{
    const AppState& s = *m_state;
    Values v;
    v.state = status.state();
    v.connected = v.state == kStateConnected;
    v.connecting = v.state == kStateConnecting;
    v.busy = v.connecting || v.state == kStateDisconnecting;
    v.statusColor = statusColorFor(v.state);
    v.statusTextColor = statusTextColorFor(v.state);
    if (v.connected)
        v.statusTitle = translate(QStringLiteral("已受保护"));
    else if (v.connecting)
        v.statusTitle = translate(QStringLiteral("正在建立安全连接…"));
    else if (v.state == kStateDisconnecting)
        v.statusTitle = translate(QStringLiteral("正在断开…"));
    else
        v.statusTitle = translate(QStringLiteral("连接未受保护"));
    v.ipLine = ipLineFor(s.currentIp());
    // Only the plain disconnected state shows the banner, not connecting or disconnecting, and the
    // country must be known.
    v.showBanner =
        v.state == kStateDisconnected && s.currentIp() && !s.currentIp()->countryCode().isEmpty();
    // `showBanner` implies that a current IP exists, which makes the dereference valid.
    v.bannerMainland =
        v.showBanner && s.currentIp()->countryCode().toUpper() == QLatin1String("CN");

    if (v.connecting) {
        v.powerLabel = translate(QStringLiteral("正在连接…"));
        v.powerLook = QStringLiteral("busy");
    } else if (v.state == kStateDisconnecting) {
        v.powerLabel = translate(QStringLiteral("正在断开…"));
        v.powerLook = QStringLiteral("busy");
    } else if (v.connected) {
        v.powerLabel = translate(QStringLiteral("断开连接"));
        v.powerLook = QStringLiteral("connected");
    } else {
        v.powerLabel = translate(QStringLiteral("连接"));
        v.powerLook = QStringLiteral("idle");
    }

    // The home code wins. Without one, an IP located in DE gives "DE" while disconnected or
    // connecting; once connected the code stays empty, and so does the name.
    if (s.homeCode())
        v.userCode = *s.homeCode();
    else if (!v.connected && s.currentIp())
        v.userCode = s.currentIp()->countryCode();
    v.userName = v.userCode.isEmpty() ? QString() : countryNameOf(v.userCode);
    if (const auto node = s.selectedNode()) {
        const CountryInfo country = countryOfName(node->name);
        v.nodeCode = country.code();
        // The country is worked out from the node's name; if that yields no code, the name stays
        // empty too.
        v.nodeName = country.code().isEmpty() ? QString() : localizeNodeText(country.name());
    }

    v.routeMode = s.routeModeName();
    // With fewer than two transports there is nothing to choose between.
    v.showProtocolRow = s.transportCounts().size() >= 2;
    v.protocolText = protocolLabel(s.protocolFilter());
    v.protocolOptions = protocolOptions(s);
    // A failed load is a notice only when no subscription is there; `refreshAccountShowingFailure`
    // toasts the other case.
    v.showNotice = s.loadError() && !s.subscription();
    v.noticeText = v.showNotice ? translateServerMessage(*s.loadError()) : QString();
    return v;
}

}  // namespace tovira
