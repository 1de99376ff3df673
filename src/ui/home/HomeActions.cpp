#include "ui/home/HomeActions.h"

#include "app/AppState.h"
#include "app/Country.h"
#include "app/base/Clock.h"
#include "app/base/Localisation.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetOpeners.h"

namespace tovira {
namespace {

constexpr std::chrono::milliseconds kSheetSwapPause{250};

std::optional<NodeInfo> findNamed(const QList<NodeInfo>& nodes, const QString& name)
{
    for (const NodeInfo& node : nodes) {
        if (node.name == name)
            return node;
    }
    return std::nullopt;
}

}  // namespace

HomeActions::HomeActions(QObject* parent) : HomeActions(AppState::instance(), parent) {}

HomeActions::HomeActions(AppState& state, QObject* parent) : QObject(parent), m_state(&state)
{
    QObject::connect(&state, &AppState::sessionRecordChanged, this, [this] { onSessionChanged(); });
    QObject::connect(&state, &AppState::changed, this, &HomeActions::updatePlaces);
    QObject::connect(&state, &AppState::latenciesChanged, this, &HomeActions::updatePlaces);
    // The places carry their country names: the globe's labels follow a switch.
    QObject::connect(&languageNotifier(), &LanguageNotifier::changed, this,
                     &HomeActions::updatePlaces);
    updatePlaces();
}

HomeActions::~HomeActions() = default;

void HomeActions::setOverview(bool overview)
{
    if (overview == m_overview)
        return;
    m_overview = overview;
    emit overviewChanged();
}

void HomeActions::setResultSheets(bool resultSheets)
{
    if (resultSheets == m_resultSheets)
        return;
    m_resultSheets = resultSheets;
    emit resultSheetsChanged();
}

void HomeActions::setSheetOpen(bool open)
{
    if (open == m_sheetOpen)
        return;
    m_sheetOpen = open;
    emit sheetOpenChanged();
}

void HomeActions::updatePlaces()
{
    if (!m_state)
        return;
    QVariantList places = toVariantList(buildRegionEntries(*m_state));
    if (places == m_places)
        return;
    m_places = std::move(places);
    emit placesChanged();
}

QCoro::Task<> HomeActions::toggleConnection()
{
    QPointer<HomeActions> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    const auto text = co_await state->connectOrDisconnect();
    if (!self || !state || !text)
        co_return;
    showToast(*text);
    const bool usable = state->subscription() && hasUsablePlan(*state->subscription());
    if (!usable)
        state->setMainTab(MainTab::Plans);
}

QCoro::Task<> HomeActions::selectRegion(RegionEntry entry)
{
    if (!m_state)
        co_return;
    if (entry.locked) {
        for (const LockedNode& node : m_state->lockedNodes()) {
            if (countryOfName(node.name).code() == entry.code) {
                openUnlockSheetFor(node.name);
                break;
            }
        }
        co_return;
    }
    const QList<NodeInfo> candidates = nodesInRegion(*m_state, entry.code);
    if (candidates.isEmpty())
        co_return;
    if (candidates.size() == 1) {
        co_await chooseNode(candidates.first());
        co_return;
    }
    m_pickerNodes = candidates;
    emit nodePickerRequested(regionNodeSheetTitle(entry, candidates.size()),
                             regionNodeRows(*m_state, candidates));
}

QCoro::Task<> HomeActions::chooseNode(NodeInfo node)
{
    QPointer<HomeActions> self(this);
    QPointer<AppState> state = m_state;
    if (!state)
        co_return;
    // Only a choice made while idle connects; a connection that is running, or
    // that came up meanwhile, is left to the selection's own reconnect.
    const bool wasIdle = state->connectionEngine().status().state() == kStateDisconnected;
    co_await state->selectNode(node);
    if (!self || !state || !wasIdle)
        co_return;
    if (state->connectionEngine().status().state() != kStateDisconnected)
        co_return;
    co_await toggleConnection();
}

QCoro::Task<> HomeActions::toggleFromOverview(NodeInfo node)
{
    co_await chooseNode(std::move(node));
}

QCoro::Task<> HomeActions::onSessionChanged()
{
    QPointer<HomeActions> self(this);
    if (!m_state || !m_resultSheets)
        co_return;
    const std::optional<SessionRecord> record = m_state->sessionRecord();
    if (!record)
        co_return;
    if (record->live() && carriesOnShownSession(*record))
        co_return;
    if (record->live() && (m_overview || m_state->siteAnimation())) {
        // No details here, but the connection is back: the summary of its
        // loss is over.
        const bool summaryOpen = m_sheetOpen && m_lastSessionRecord && !m_lastSessionRecord->live();
        m_lastSessionRecord = record;
        if (summaryOpen)
            emit sessionSheetCloseRequested(m_sheetToken);
        co_return;
    }
    // The traffic-corrected copy of the record shown: the open sheet takes it over.
    if (!record->live() && m_lastSessionRecord && !m_lastSessionRecord->live() &&
        m_lastSessionRecord->nodeName() == record->nodeName() &&
        m_lastSessionRecord->duration() == record->duration())
        co_return;
    m_lastSessionRecord = record;
    if (m_sheetOpen) {
        emit sessionSheetCloseRequested(m_sheetToken);
        const bool slept = co_await Clock::instance().sleep(kSheetSwapPause);
        if (!slept || !self)
            co_return;
        // A newer record arrived during the pause and opens its own sheet.
        if (!(m_lastSessionRecord == record))
            co_return;
    }
    m_sheetToken += 1;
    setSheetOpen(true);
    emit sessionSheetRequested(m_sheetToken, record->live());
}

bool HomeActions::carriesOnShownSession(const SessionRecord& record) const
{
    // A reconnect inside a running session (a changed setting, a failed
    // health check) publishes a fresh live record for the same node; the
    // details already shown, or closed by the user, still hold.
    return m_lastSessionRecord && m_lastSessionRecord->live() &&
           m_lastSessionRecord->nodeName() == record.nodeName();
}

void HomeActions::sessionSheetClosed(int token)
{
    // An older sheet's exit leaves the flag of the newer one alone.
    if (token == m_sheetToken)
        setSheetOpen(false);
}

void HomeActions::toggle()
{
    toggleConnection();
}

void HomeActions::openRegionPicker(const QVariantList& entries)
{
    QList<RegionEntry> list;
    for (const QVariant& value : entries) list.append(regionEntryFrom(value));
    emit regionPickerRequested(regionPickerTitle(), regionPickerRows(list));
}

void HomeActions::pickRegion(const QVariant& entry)
{
    selectRegion(regionEntryFrom(entry));
}

void HomeActions::pickNode(const QString& nodeName)
{
    const auto node = findNamed(m_pickerNodes, nodeName);
    m_pickerNodes.clear();
    if (node)
        chooseNode(*node);
}

void HomeActions::tapCommonNode(const QString& nodeName)
{
    if (!m_state)
        return;
    if (const auto node = findNamed(m_state->nodeList(), nodeName))
        toggleFromOverview(*node);
}

}  // namespace tovira
