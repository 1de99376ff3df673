/*
 * Keeps the texts and flags of a connection sheet in step with the application state. listen()
 * ties the state, engine, language and proxy signals to update(), which builds a complete new set
 * of values and publishes it only when it differs from the last one. The record decides which half
 * is filled: live details or the summary of an ended session. Until both a state and a record are
 * present, update() leaves the values alone.
 */
#include "ui/home/SessionSheetModel.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Localisation.h"
#include "engine/SystemProxy.h"
#include "ui/home/HomeActions.h"
#include "ui/home/HomeFormat.h"
#include "ui/home/HomeViewModel.h"
#include "ui/kit/ProtocolLabels.h"

namespace tovira {

SessionSheetModel::SessionSheetModel(QObject* parent) : QObject(parent)
{
    // There is no record yet, so the sheet stays at its defaults until setActions() brings one.
    listen(AppState::instance());
}

SessionSheetModel::SessionSheetModel(AppState& state, SessionRecord record, QObject* parent)
    : QObject(parent), m_record(std::move(record))
{
    listen(state);
}

void SessionSheetModel::listen(AppState& state)
{
    m_state = &state;
    connect(&state, &AppState::changed, this, &SessionSheetModel::update);
    connect(&state, &AppState::latenciesChanged, this, &SessionSheetModel::update);
    connect(&state, &AppState::sessionRecordChanged, this, &SessionSheetModel::update);
    connect(&state.connectionEngine(), &ConnectionEngine::statusChanged, this,
            &SessionSheetModel::update);
    // The values hold translated text, so a language change has to rebuild them.
    connect(&languageNotifier(), &LanguageNotifier::changed, this, &SessionSheetModel::update);
    connect(&systemProxyRestoreNotifier(), &SystemProxyRestoreNotifier::changed, this,
            &SessionSheetModel::update);
    // Fills the values at once when the constructor was given a record.
    update();
}

void SessionSheetModel::setActions(HomeActions* actions)
{
    if (actions == m_actions)
        return;
    m_actions = actions;
    // The sheet keeps the record it opened for, whatever the page sees later.
    if (actions && actions->lastSessionRecord())
        m_record = actions->lastSessionRecord();
    emit actionsChanged();
    update();
    // live() reads m_record directly and is not part of the compared values, so update() could
    // miss a change of it. This signal covers that case, at the cost of sometimes emitting twice.
    emit changed();
}

SessionRecord SessionSheetModel::shownRecord() const
{
    const auto& current = m_state ? m_state->sessionRecord() : std::nullopt;
    // A live current record has no final figures to show, and one of another node belongs to a
    // different session.
    if (current && !current->live() && m_record && current->nodeName() == m_record->nodeName())
        return *current;
    return m_record ? *m_record : SessionRecord::make({});
}

void SessionSheetModel::update()
{
    if (!m_state || !m_record)
        return;
    const AppState& s = *m_state;
    // Starting from defaults keeps fields of the other half from carrying over.
    Values v;
    if (m_record->live()) {
        const auto selected = s.selectedNode();
        // Without a selected node the name falls back to the record's, then to an empty string.
        const QString name = selected ? selected->name : m_record->nodeName().value_or(QString());
        const CountryInfo countryInfo = countryOfName(name);
        v.nodeTitle = stripFlagEmoji(name);
        v.hasHomeAddress = s.homeIp().has_value();
        v.homeAddress = v.hasHomeAddress ? s.homeIp()->address() : QStringLiteral("—");
        v.hasCurrentAddress = s.currentIp().has_value();
        v.currentAddress =
            v.hasCurrentAddress ? s.currentIp()->address() : translate(QStringLiteral("正在获取…"));
        v.elapsed = s.connectionEngine().status().elapsed();
        // The country of the current address wins; the one read from the node name stands in until
        // that address is known.
        v.country =
            localizeNodeText(s.currentIp() ? s.currentIp()->countryName() : countryInfo.name())
                .trimmed();
        // Load and services come from the same status entry, so hasLoad being false also means an
        // empty service list.
        if (const auto status = s.nodeStatuses().find(name)) {
            v.hasLoad = true;
            v.load = status->load;
            v.services = status->unlock;
        }
        const auto latency = s.latencies().constFind(name);
        v.hasLatency = latency != s.latencies().cend();
        v.latency = v.hasLatency ? latency.value() : 0;
        v.protocol = protocolLabel(selected ? transportOf(selected->link) : QStringLiteral("auto"));
        v.routeModeText = s.routeMode() == RouteMode::global
                              ? translate(QStringLiteral("全局模式"))
                              : translate(QStringLiteral("智能模式"));
    } else {
        const SessionRecord record = shownRecord();
        v.durationText = formatSessionDuration(record.duration());
        v.downText = formatSessionBytes(record.downBytes());
        v.upText = formatSessionBytes(record.upBytes());
        v.recordNode = stripFlagEmoji(record.nodeName().value_or(QString())).trimmed();
        v.hasAverageLatency = record.averageLatency().has_value();
        v.averageLatency = record.averageLatency().value_or(0);
        v.hasCurrentAddress = s.currentIp().has_value();
        v.currentAddress = v.hasCurrentAddress ? s.currentIp()->address() : QStringLiteral("—");
        // The home address is asked first, since the current one may still be that of a node. With
        // neither known the code is empty, mainland is false and the second text below is used.
        const QString code = s.homeIp()      ? s.homeIp()->countryCode()
                             : s.currentIp() ? s.currentIp()->countryCode()
                                             : QString();
        v.mainland = code.toUpper() == QLatin1String("CN");
        // A stop that could not put the user's proxy back says so first: the
        // network may not work until it is back.
        v.proxyNotRestored = systemProxyRestoreOwed();
        if (v.proxyNotRestored)
            v.warningText = translate(
                QStringLiteral("系统代理未能恢复原来的设置。请在系统设置的网络代理中改回，"
                               "或重新打开 Tovira，它会替你恢复。"));
        else
            v.warningText =
                v.mainland ? translate(QStringLiteral("需要安全加密来保护您的安全。断开期间，你访"
                                                      "问的网站和网络运营商能看到你的真实 IP。"))
                           : translate(QStringLiteral("您处于自由网络，加密连接也能保护您的隐私。"
                                                      "断开期间，网站能看到你的真实 IP。"));
    }
    // Several signals can arrive for one change, and this stops those that alter nothing visible
    // from waking the bindings.
    if (v == m_v)
        return;
    // Stored before the signal, so that bindings read the new values.
    m_v = std::move(v);
    emit changed();
}

}  // namespace tovira
