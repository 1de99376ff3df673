/*
 * Turns the application state into card values for QML and notifies only about the parts that
 * differ. A state, latency or language signal leads to `refresh`, which stops while the model is
 * not live, compares a snapshot of the inputs with the last one, and rebuilds only on a
 * difference. Visibility is kept per page pointer, and a change from not live to live starts the
 * refresh that catches up.
 */
#include "ui/home/HomeCardsModel.h"

#include "app/Country.h"
#include "app/base/Localisation.h"

#include <algorithm>

namespace tovira {

namespace {

QList<QByteArray> commonNodeRoles()
{
    // In the same order as the values `CommonNodesModel::rebuild` lists for a row; change both
    // together.
    return {"name",     "title", "countryCode", "countryName", "region",
            "selected", "free",  "mainland",    "services",    "latency"};
}

}  // namespace

CommonNodesModel::CommonNodesModel(QObject* parent) : KeyedListModel(commonNodeRoles(), parent) {}

void CommonNodesModel::rebuild(const AppState& state)
{
    const QString selected = state.selectedNodeName().value_or(QString());
    const bool mainlandUser = state.isMainlandUser();
    QList<Row> rows;
    for (const NodeInfo& node : commonNodes(state)) {
        const auto status = state.nodeStatuses().find(node.name);
        const CountryInfo country = countryOfName(node.name);
        const bool mainland = mainlandUser && state.mainlandAlternatives().contains(node.name) &&
                              state.alternativeEnabled().contains(node.name);
        // Two unlock entries at most: a, b and c show as "a · b". A node without a status gets an
        // empty text.
        const QString services =
            status ? QStringList(status->unlock.mid(0, 2)).join(QStringLiteral(" · ")) : QString();
        rows.append({node.name,
                     {node.name, stripFlagEmoji(node.name), country.code(), country.name(),
                      country.region(), node.name == selected, status && status->free, mainland,
                      services, latencyOf(state, node.name)}});
    }
    setRows(std::move(rows));
}

HomeCardsModel::HomeCardsModel(QObject* parent) : HomeCardsModel(AppState::instance(), parent) {}

HomeCardsModel::HomeCardsModel(AppState& state, QObject* parent) : QObject(parent), m_state(state)
{
    connect(&m_state, &AppState::changed, this, &HomeCardsModel::refresh);
    connect(&m_state, &AppState::latenciesChanged, this, &HomeCardsModel::refresh);
    // A new language changes every text: the next refresh rebuilds whatever the inputs.
    connect(&languageNotifier(), &LanguageNotifier::changed, this, [this] {
        m_inputs.reset();
        refresh();
    });
    refresh();
}

HomeCardsModel::Inputs HomeCardsModel::currentInputs() const
{
    const auto tier = m_state.currentPlanTier();
    // Filled by position, so the order must follow the fields of `Inputs`. The hour is whole hours
    // since the epoch (7199 s gives 1, 7200 s gives 2), so the clock alone forces at most one
    // rebuild an hour, at the next refresh.
    return {m_state.subscription(),       tier ? tier->level : 0,
            m_state.nodeList(),           m_state.selectedNodeName(),
            m_state.accountLoading(),     m_state.latencies(),
            m_state.nodeStatuses(),       m_state.favoriteNames(),
            m_state.isMainlandUser(),     m_state.mainlandAlternatives(),
            m_state.alternativeEnabled(), QDateTime::currentSecsSinceEpoch() / 3600};
}

void HomeCardsModel::refresh()
{
    // Returns before `m_inputs` is touched, so a change missed while hidden still counts as a
    // difference later.
    if (!live())
        return;
    Inputs inputs = currentInputs();
    if (m_inputs && *m_inputs == inputs)
        return;
    // Stored before the rebuild emits, so a slot that calls `refresh` again with the same inputs
    // returns above.
    m_inputs = std::move(inputs);
    rebuild();
}

void HomeCardsModel::setPageShown(const QObject* page, bool shown)
{
    const bool wasLive = live();
    m_pagesShown.insert(page, shown);
    if (!wasLive && live())
        refresh();
}

void HomeCardsModel::forgetPage(const QObject* page)
{
    const bool wasLive = live();
    m_pagesShown.remove(page);
    // The page is being torn down with its views: catching up waits for the
    // event loop rather than telling views that are half destroyed.
    if (!wasLive && live())
        QMetaObject::invokeMethod(this, &HomeCardsModel::refresh, Qt::QueuedConnection);
}

bool HomeCardsModel::live() const
{
    // An empty map is live: forgetting the last hidden page therefore makes the model live again.
    return m_pagesShown.isEmpty() || std::any_of(m_pagesShown.cbegin(), m_pagesShown.cend(),
                                                 [](bool shown) { return shown; });
}

void HomeCardsModel::rebuild()
{
    ++m_rebuilds;
    auto plan = buildPlanCard(m_state);
    if (plan != m_plan) {
        // Replaced before the signal, so a slot reading `plan` gets the new value; the other cards
        // do the same.
        m_plan = std::move(plan);
        emit planChanged();
    }
    auto traffic = buildTrafficCard(m_state);
    if (traffic != m_traffic) {
        m_traffic = std::move(traffic);
        emit trafficChanged();
    }
    auto currentNode = buildCurrentNode(m_state);
    if (currentNode != m_currentNode) {
        m_currentNode = std::move(currentNode);
        emit currentNodeChanged();
    }
    m_commonNodes.rebuild(m_state);
}

void HomeCardsModel::openTab(MainTab::Tab tab)
{
    m_state.setMainTab(tab);
}

void HomeCardsModel::switchToSuggestion()
{
    // Asked again at the tap; without a suggestion the selection stays.
    const auto node = m_state.crowdedNodeSuggestion();
    if (node)
        m_state.selectNode(*node);
}

}  // namespace tovira
