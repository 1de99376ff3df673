/*
 * Turns the application state, the search text, the filter and the folded regions into the rows of
 * two list models and one NodesPageView that QML binds to. A general change runs rebuild(), which
 * makes all of it anew; a latency batch or a sweep's start or end only patches a copy of the last
 * view. The latency path relies on the m_shownNames and m_recommended left by the last rebuild.
 * Each of these paths asks m_held first and emits viewChanged only when the view differs. The
 * page's actions call into AppState, partly as coroutines that may outlive the page.
 */
#include "ui/nodes/NodesPageState.h"

#include "app/AppState.h"
#include "app/base/Localisation.h"
#include "engine/ConnectionStatus.h"
#include "ui/home/HomeHandlers.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SheetOpeners.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>

namespace tovira {
namespace {

bool engineConnected(const AppState& state)
{
    return state.connectionEngine().status().state() == kStateConnected;
}

// The index of a region's group in RegionGroups. A region that regionOrder() does not list falls
// into the last group, so no node is lost: with five regions, -1 becomes 4. regionOrder() must
// hold one to five entries, because the array has five slots.
qsizetype regionSlot(const QString& region)
{
    const qsizetype slot = regionOrder().indexOf(region);
    return slot < 0 ? regionOrder().size() - 1 : slot;
}

// Keys stay unique when a subscription lists a name twice.
QString uniqueKey(QSet<QString>& used, const QString& key)
{
    QString candidate = key;
    // Names "A" and "A" give "n:A" and "n:A#2". A later node really called "A#2" finds that key
    // taken and gets "n:A#2#2".
    for (int n = 2; used.contains(candidate); ++n)
        candidate = key + QLatin1Char('#') + QString::number(n);
    used.insert(candidate);
    return candidate;
}

// The checks run from the most basic cause to the most specific, and the first that holds gives
// the text. Without a subscription it is the load error, or the loading text when there is none.
QString emptyStateTextOf(const AppState& state)
{
    if (!state.subscription())
        return state.loadError() ? translateServerMessage(*state.loadError())
                                 : translate(QStringLiteral("加载中…"));
    const SubscriptionInfo& subscription = *state.subscription();
    if (!subscription.hasPlan)
        return translate(QStringLiteral("购买套餐后即可使用节点"));
    if (isSubscriptionExpired(subscription))
        return translate(QStringLiteral("套餐已到期，续费后恢复节点"));
    // An allowance below 1 skips the traffic check, so such a plan never reads as used up. With an
    // allowance of 100, 99 used gives this text and 100 used gives the one below.
    if (subscription.transferEnable < 1 || subscription.usedBytes < subscription.transferEnable)
        return translate(QStringLiteral("暂时没有可用节点，下拉刷新试试"));
    return translate(QStringLiteral("本月流量已用完"));
}

// Only the streaming and favorites filters have texts of their own; the other keys, and so a
// fruitless search under kFilterAll, share the last one.
QString noMatchTextFor(const QString& filter)
{
    if (filter == kFilterStreaming)
        return translate(
            QStringLiteral("各节点的流媒体解锁正在检测中\n每 6 小时更新一次，请稍后再来看"));
    if (filter == kFilterFavorites)
        return translate(QStringLiteral("还没有收藏节点\n长按节点或点星标即可收藏"));
    return translate(QStringLiteral("没有符合条件的节点"));
}

// The node the page recommends: the least loaded, once there is a choice.
std::optional<QString> recommendedNodeName(const AppState& state)
{
    if (state.nodeList().size() < 2)
        return std::nullopt;
    if (const auto least = state.leastLoadedNode())
        return least->name;
    return std::nullopt;
}

NodeListRow regionHeader(const QString& region, int count, bool collapsed, bool firstHeader)
{
    NodeListRow header;
    header.kind = NodeListRow::Kind::header;
    header.region = region;
    // The "h:" prefix keeps header keys apart from the "n:" keys of nodes in the same list.
    header.key = QStringLiteral("h:") + region;
    // Only the text is translated. `region` stays as regionOrder() spells it, since toggleRegion
    // and shownNodesOf compare that form.
    header.regionText = translate(region);
    header.count = count;
    header.countText = translate(QStringLiteral("{0} 个节点"), {count});
    header.collapsed = collapsed;
    header.firstHeader = firstHeader;
    return header;
}

// Fills everything but `key` and `last`, which depend on the other rows and are set by lockedRows.
LockedNodeRow lockedRowOf(const LockedNode& node, const CountryInfo& country,
                          const QString& displayName)
{
    LockedNodeRow row;
    row.name = node.name;
    row.displayName = displayName;
    row.country = country;
    row.member = !node.exclusive;
    row.subtitle =
        translate(row.member ? QStringLiteral("{0} · 会员线路") : QStringLiteral("{0} · 独享线路"),
                  {translate(country.region())});
    return row;
}

// What the page says in place of rows it cannot show.
void describeEmptyList(NodesPageView& view, const AppState& state, const QString& filter)
{
    if (view.hasNodes && view.shownCount == 0)
        view.noMatchText = noMatchTextFor(filter);
    // While the account is still loading, an empty node list shows no empty state yet. The filter
    // plays no part here: hasNodes counts the whole node list.
    view.showEmptyState = !view.hasNodes && !state.accountLoading();
    if (view.showEmptyState) {
        view.emptyStateText = emptyStateTextOf(state);
        // Without a subscription, as after a failed load, the plans button stays hidden.
        view.showPlansButton = state.subscription() && !hasUsablePlan(*state.subscription());
    }
}

// The current plan's style and caption: its nodes, or the share of all nodes
// when some are locked.
void describePlan(NodesPageView& view, const AppState& state, int lockedCount)
{
    const auto tier = state.currentPlanTier();
    if (!tier)
        return;
    view.hasTier = true;
    view.tierStyle = tovira::tierStyle(tier->level);
    const QString plan = localizeNodeText(tier->plan.name);
    // Counts the whole node list, whatever the search or filter leaves. With 12 nodes and 3 locked
    // the caption reads 12/15; with none locked it gives just 12.
    const int available = int(state.nodeList().size());
    view.tierCaption = lockedCount == 0
                           ? translate(QStringLiteral("{0} · {1} 个节点"), {plan, available})
                           : translate(QStringLiteral("{0} · 可用 {1}/{2}"),
                                       {plan, available, available + lockedCount});
}

// Keeps two cases apart: no value means the node has no result yet, a negative value means it
// timed out.
std::optional<int> latencyOf(const AppState& state, const QString& name)
{
    const auto latency = state.latencies().constFind(name);
    return latency == state.latencies().cend() ? std::nullopt : std::optional<int>(*latency);
}

// Within a sweep latencies only arrive, and a node that timed out only leaves
// the choice: the recommendation can move only when it timed out itself, or a
// candidate of the batch ranks with it (the whole list is read again then).
bool recommendationMayMove(const AppState& state, const QStringList& names,
                           const std::optional<QString>& recommended)
{
    const NodeStatus* current = recommended ? state.nodeStatuses().peek(*recommended) : nullptr;
    // The recommended node has no status to compare with, so only reading the whole list can tell.
    if (recommended && !current)
        return true;
    return std::any_of(names.cbegin(), names.cend(), [&](const QString& name) {
        if (recommended == name)
            return true;
        const NodeStatus* status = state.nodeStatuses().peek(name);
        if (!status || state.latencies().value(name, 0) < 0)
            return false;
        // Lower load wins, then fewer users online. Against a current node with load 30 and 12
        // online, a candidate with 30 and 12 counts, as an exact tie is left to the full reading;
        // one with 30 and 13 does not.
        return !current || status->load < current->load ||
               (status->load == current->load && status->online <= current->online);
    });
}

bool anyTimedOut(const AppState& state, const QStringList& names)
{
    return std::any_of(names.cbegin(), names.cend(), [&state](const QString& name) {
        // A node without a result reads as 0 here and so does not count as timed out.
        return state.latencies().value(name, 0) < 0;
    });
}

}  // namespace

NodesPageState::NodesPageState(QObject* parent) : NodesPageState(AppState::instance(), parent) {}

NodesPageState::NodesPageState(AppState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_nodes(new NodeListModel(this))
    , m_locked(new LockedNodeListModel(this))
{
    connect(&m_state, &AppState::changed, this, &NodesPageState::rebuild);
    connect(&m_state, &AppState::latenciesChanged, this, &NodesPageState::updateLatencies);
    connect(&m_state, &AppState::pingingAllChanged, this, &NodesPageState::updatePingingAll);
    connect(&m_state, &AppState::mainTabChanged, this, &NodesPageState::pingNodesOnTab);
    connect(&languageNotifier(), &LanguageNotifier::changed, this, [this] {
        // displayNameOf would otherwise keep returning the forms cached before the language
        // changed. The countries stay cached.
        m_displayNames.clear();
        rebuild();
    });
    // Reads the state as it already stands, which none of the signals connected above will report.
    rebuild();
    // Once the page has been drawn for the first time.
    QTimer::singleShot(0, this, &NodesPageState::pingNodesOnTab);
}

NodesPageState::~NodesPageState() = default;

// Keeps the text as typed, spaces included, so the field reads back what was written to it;
// NodeSearch trims its own copy.
void NodesPageState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    rebuild();
}

// The key should be one of nodeFilterKeys(). matchesNodeFilter lets every node pass for an unknown
// key, while lockedRows shows its rows for kFilterAll alone.
void NodesPageState::setFilter(const QString& key)
{
    if (key == m_filter)
        return;
    m_filter = key;
    emit filterChanged();
    rebuild();
}

void NodesPageState::setLive(bool live)
{
    // Catching up takes a full rebuild, because updateLatencies and updatePingingAll keep no
    // record of the names or values that came while the page was held.
    if (m_held.setLive(live, [this] { rebuild(); }))
        emit liveChanged();
}

QString NodesPageState::shownCountText() const
{
    return translate(QStringLiteral("可用节点 · {0}"), {m_view.shownCount});
}

QString NodesPageState::lockedTitle() const
{
    // A single member line among the locked rows shown is enough to switch to the member title.
    return m_view.lockedAllExclusive ? translate(QStringLiteral("独享线路 · 开通独享可用"))
                                     : translate(QStringLiteral("会员线路 · 开通会员解锁"));
}

QString NodesPageState::unlockLinkText() const
{
    return translate(QStringLiteral("解锁 {0} 个 ›"), {m_view.lockedCount});
}

QString NodesPageState::timeoutHelpMarkup() const
{
    const QString lead = m_view.anyTimeout ? translate(QStringLiteral("有节点显示「超时」？"))
                                           : translate(QStringLiteral("如果节点显示「超时」，"));
    // Each translated part is escaped by itself before the tags are added, so a "<" in a
    // translation appears as a character and the font and bold tags still work.
    return lead.toHtmlEscaped() + QStringLiteral("<font color=\"#7FB0FF\"><b>") +
           translate(QStringLiteral("麻烦联系客服")).toHtmlEscaped() +
           QStringLiteral("</b></font>") +
           translate(QStringLiteral("，我们会尽快处理，谢谢")).toHtmlEscaped();
}

// The reference points into m_countries, and the next call may insert and move the entries. Use
// it, or copy it, before calling this again.
const CountryInfo& NodesPageState::countryOf(const QString& name)
{
    auto found = m_countries.find(name);
    if (found == m_countries.end())
        found = m_countries.insert(name, countryOfName(name));
    return *found;
}

// The same rule holds as for countryOf: the reference lasts only until the next insertion or until
// a language change clears the cache.
const QString& NodesPageState::displayNameOf(const QString& name)
{
    auto found = m_displayNames.find(name);
    if (found == m_displayNames.end())
        found = m_displayNames.insert(name, stripFlagEmoji(name));
    return *found;
}

// Searches the whole node list, not just the rows shown. When a name occurs twice, the first node
// is returned.
std::optional<NodeInfo> NodesPageState::nodeNamed(const QString& name) const
{
    for (const NodeInfo& node : m_state.nodeList()) {
        if (node.name == name)
            return node;
    }
    return std::nullopt;
}

// What tells the shown rows apart besides their own nodes: looked up once a
// rebuild.
struct NodesPageState::RowMarks {
    // A set, so that nodeRow need not scan the list of favorites for every node.
    QSet<QString> favorites;
    // Empty when no node is selected.
    QString current;
    std::optional<QString> recommended;
};

void NodesPageState::rebuild()
{
    if (!m_held.tell())
        return;
    ++m_rebuilds;
    const NodeSearch search(m_searchText);
    // Starts from the defaults, so whatever the steps below leave unset, such as noMatchText, is
    // cleared rather than carried over.
    NodesPageView view;
    view.hasNodes = !m_state.nodeList().isEmpty();
    view.pingingAll = m_state.pingingAll();

    // Must come first: it fills view.shownCount, which regionRows and describeEmptyList read.
    RegionGroups groups = groupShownNodes(search, view);
    m_nodes->setNodeRows(regionRows(std::move(groups), view.shownCount));
    describeEmptyList(view, m_state, m_filter);
    const QList<LockedNode> locked = m_state.lockedNodes();
    // Takes all locked nodes, before the search. With 3 locked and 1 found, the caption still
    // counts 3 while view.lockedCount becomes 1.
    describePlan(view, m_state, int(locked.size()));
    m_locked->setLockedRows(lockedRows(locked, search, view));

    if (view == m_view)
        return;
    m_view = std::move(view);
    emit viewChanged();
}

void NodesPageState::updateLatencies(const QStringList& names)
{
    if (!m_held.tell())
        return;
    QStringList touched = names;
    // Who is recommended depends on which nodes answered.
    if (recommendationMayMove(m_state, names, m_recommended)) {
        if (auto recommended = recommendedNodeName(m_state); recommended != m_recommended) {
            // The old node has to lose its mark and the new one gain it, even when neither is in
            // the batch. An empty name stands for no recommendation.
            touched.append(m_recommended.value_or(QString()));
            touched.append(recommended.value_or(QString()));
            m_recommended = std::move(recommended);
        }
    }
    // Works out both fields again for each touched row, using the m_recommended just updated. The
    // rows keep their order, as latency does not sort them.
    m_nodes->changeNodeRows(touched, [this](NodeListRow& row) {
        row.latency = latencyOf(m_state, row.name);
        row.recommended = !row.current && m_recommended == row.name;
    });
    NodesPageView view = m_view;
    // Looks at all shown nodes, not only the batch: if A and B had timed out and A now answers in
    // 80, B still keeps the flag set.
    view.anyTimeout = anyTimedOut(m_state, m_shownNames);
    if (view == m_view)
        return;
    m_view = std::move(view);
    emit viewChanged();
}

void NodesPageState::updatePingingAll()
{
    if (!m_held.tell())
        return;
    NodesPageView view = m_view;
    view.pingingAll = m_state.pingingAll();
    if (view == m_view)
        return;
    m_view = std::move(view);
    emit viewChanged();
}

// The shown nodes by region, in list order within each group; the view gets
// their count and whether any of them timed out.
NodesPageState::RegionGroups NodesPageState::groupShownNodes(const NodeSearch& search,
                                                             NodesPageView& view)
{
    const AppState& state = m_state;
    const RowMarks marks{
        QSet<QString>(state.favoriteNames().cbegin(), state.favoriteNames().cend()),
        state.selectedNodeName().value_or(QString()), recommendedNodeName(state)};
    // Kept for updateLatencies, which compares it with the recommendation after a batch.
    m_recommended = marks.recommended;
    m_shownNames.clear();
    RegionGroups groups;
    const QList<NodeInfo> nodes = state.nodesForProtocol();
    QSet<QString> keys;
    keys.reserve(nodes.size());
    for (const NodeInfo& node : nodes) {
        // This reference stays valid through the loop body, since nodeRow inserts only into
        // m_displayNames.
        const CountryInfo& country = countryOf(node.name);
        const auto status = state.nodeStatuses().find(node.name);
        if (!search.matches(node.name, country, status) ||
            !matchesNodeFilter(m_filter, node.name, status, state.favoriteNames()))
            continue;
        NodeListRow row = nodeRow(node, country, status, marks);
        row.key = uniqueKey(keys, QStringLiteral("n:") + node.name);
        view.anyTimeout = view.anyTimeout || (row.latency && *row.latency < 0);
        m_shownNames.append(node.name);
        // The slot is found from row.region before append takes the row over.
        groups[regionSlot(row.region)].append(std::move(row));
        ++view.shownCount;
    }
    return groups;
}

// Fills what depends on the node itself; the key and the card's edges are left to groupShownNodes
// and regionRows.
NodeListRow NodesPageState::nodeRow(const NodeInfo& node, const CountryInfo& country,
                                    const std::optional<NodeStatus>& status, const RowMarks& marks)
{
    NodeListRow row;
    row.region = country.region();
    row.name = node.name;
    row.displayName = displayNameOf(node.name);
    row.country = country;
    row.current = node.name == marks.current;
    row.favorite = marks.favorites.contains(node.name);
    // The selected node never carries the recommended mark, even when it is the least loaded.
    // updateLatencies applies the same rule.
    row.recommended = !row.current && marks.recommended == node.name;
    row.free = status && status->free;
    row.mainlandRoute =
        m_state.mainlandAlternatives().contains(node.name) && m_state.hasMainlandRoute(node);
    // Without a status, services and load keep the defaults of NodeListRow.
    if (status) {
        row.services = status->unlock;
        row.load = status->load;
    }
    row.latency = latencyOf(m_state, node.name);
    return row;
}

// Each region's header, then its group unless it is folded; the first and the
// last row close the card that holds them all.
QList<NodeListRow> NodesPageState::regionRows(RegionGroups groups, int shownCount) const
{
    QList<NodeListRow> rows;
    // An upper limit: every shown node plus a header for each of the five groups. Folded or empty
    // groups use less.
    rows.reserve(shownCount + qsizetype(groups.size()));
    bool firstHeader = true;
    for (qsizetype slot = 0; slot < qsizetype(groups.size()); ++slot) {
        QList<NodeListRow>& group = groups[slot];
        if (group.isEmpty())
            continue;
        // The reverse of regionSlot: the group's index is the region's place in regionOrder().
        const QString& region = regionOrder()[slot];
        // The count is the group's full size, taken before the rows are moved out, so a folded
        // header still tells how many nodes it hides.
        NodeListRow header =
            regionHeader(region, int(group.size()), m_collapsed.contains(region), firstHeader);
        firstHeader = false;
        rows.append(header);
        if (!header.collapsed)
            rows.append(std::move(group));
    }
    // With a single region that is folded, its header is both first and last and gets both marks.
    if (!rows.isEmpty()) {
        rows.first().cardTop = true;
        rows.last().cardBottom = true;
    }
    return rows;
}

// The locked nodes that the search finds, shown under the whole list only;
// the view gets their count, the first one and whether all are exclusive.
QList<LockedNodeRow> NodesPageState::lockedRows(const QList<LockedNode>& locked,
                                                const NodeSearch& search, NodesPageView& view)
{
    QList<LockedNodeRow> rows;
    // Returning here leaves view.lockedCount at 0, which makes showLocked() false.
    if (m_filter != kFilterAll)
        return rows;
    QSet<QString> keys;
    bool allExclusive = true;
    for (const LockedNode& node : locked) {
        const CountryInfo& country = countryOf(node.name);
        if (!search.matches(node.name, country, m_state.nodeStatuses().find(node.name)))
            continue;
        LockedNodeRow row = lockedRowOf(node, country, displayNameOf(node.name));
        // Needs no prefix, as these rows live in a model of their own without headers.
        row.key = uniqueKey(keys, node.name);
        allExclusive = allExclusive && node.exclusive;
        rows.append(std::move(row));
    }
    // `last` can be set only now, since the search decides which row ends the list. With no rows,
    // lockedAllExclusive stays false although allExclusive began as true.
    if (!rows.isEmpty()) {
        rows.last().last = true;
        view.firstLockedName = rows.first().name;
        view.lockedAllExclusive = allExclusive;
    }
    view.lockedCount = int(rows.size());
    return rows;
}

QList<NodeInfo> NodesPageState::shownNodesOf(const QString& region) const
{
    // Folded groups have no rows: read the shown nodes from the state itself.
    const NodeSearch search(m_searchText);
    QList<NodeInfo> nodes;
    for (const NodeInfo& node : m_state.nodesForProtocol()) {
        // countryOf may insert into the cache, which a const method cannot do, so a name not
        // cached yet is worked out here.
        const CountryInfo country = m_countries.value(node.name, countryOfName(node.name));
        const auto status = m_state.nodeStatuses().find(node.name);
        // Goes through regionSlot as the rows do, so a node whose region is not listed belongs to
        // the last group here too.
        if (regionOrder()[regionSlot(country.region())] == region &&
            search.matches(node.name, country, status) &&
            matchesNodeFilter(m_filter, node.name, status, m_state.favoriteNames()))
            nodes.append(node);
    }
    return nodes;
}

void NodesPageState::toggleRegion(const QString& region)
{
    // remove() returns true when the region was folded, so one call both tests and unfolds.
    // `region` is the untranslated name.
    if (!m_collapsed.remove(region))
        m_collapsed.insert(region);
    rebuild();
}

void NodesPageState::selectNode(const QString& name)
{
    if (const auto node = nodeNamed(name))
        m_state.selectNode(*node);
}

void NodesPageState::toggleFavorite(const QString& name)
{
    if (const auto node = nodeNamed(name))
        m_state.toggleFavoriteNode(*node);
}

void NodesPageState::toggleFavoriteWithToast(const QString& name)
{
    const auto node = nodeNamed(name);
    if (!node)
        return;
    // Read before the toggle, which changes this very list.
    const bool wasFavorite = m_state.favoriteNames().contains(name);
    m_state.toggleFavoriteNode(*node);
    showToast(wasFavorite ? translate(QStringLiteral("已取消收藏"))
                          : translate(QStringLiteral("已收藏")));
}

void NodesPageState::connectFastest(const QString& region)
{
    // The card and the headers take no taps during a sweep.
    if (m_state.pingingAll())
        return;
    // Without a region no list is passed, so the page's search and filter do not narrow the
    // choice. A region's button chooses among its shown nodes, folded ones included.
    if (region.isEmpty())
        connectFastestNode(std::nullopt);
    else
        connectFastestNode(shownNodesOf(region));
}

void NodesPageState::testLatencies()
{
    if (!m_state.pingingAll())
        testNodeLatencies();
}

void NodesPageState::refresh()
{
    refreshAccount();
}

void NodesPageState::openPlans()
{
    m_state.setMainTab(MainTab::Plans);
}

void NodesPageState::openSupport()
{
    openSupportSheet();
}

QCoro::Task<> NodesPageState::connectFastestNode(std::optional<QList<NodeInfo>> nodes)
{
    // Another connect is under way (from any page): this one does nothing,
    // not even choose another node under it.
    if (m_state.connectInFlight())
        co_return;
    // The page may be destroyed during any co_await, so `self` is checked after each one before
    // going on.
    const QPointer<NodesPageState> self(this);
    // A reference of the coroutine's own, so that the steps below do not reach the state through
    // `this`.
    AppState& state = m_state;
    const std::optional<NodeInfo> best = co_await state.pickBestNode(std::move(nodes));
    if (!self || !best)
        co_return;
    // While connected this reconnects to the new node by itself.
    co_await state.selectNode(*best);
    if (!self)
        co_return;
    if (!engineConnected(state)) {
        const std::optional<QString> error = co_await state.requestConnect();
        if (!self)
            co_return;
        if (error)
            showToast(*error);
    }
    // Also reached when the connect failed: the toast then tells the error over the home tab.
    state.setMainTab(MainTab::Home);
}

QCoro::Task<> NodesPageState::testNodeLatencies()
{
    if (engineConnected(m_state)) {
        showToast(translate(QStringLiteral("请先断开连接再测速")));
        co_return;
    }
    // Nothing of the page is used after this wait, so no QPointer is needed.
    co_await m_state.pingAllNodes();
}

QCoro::Task<> NodesPageState::refreshAccount()
{
    const QPointer<NodesPageState> self(this);
    m_refreshing = true;
    emit refreshingChanged();
    // A failure shows as home's does: the page keeps the nodes it has.
    co_await refreshAccountShowingFailure(m_state);
    // Without this check, a page closed during the refresh would have its member written and its
    // signal emitted after destruction.
    if (!self)
        co_return;
    m_refreshing = false;
    emit refreshingChanged();
}

// Runs on each tab change and once after construction, which covers a page created with the nodes
// tab already open. A single stored latency is enough to stop it, so returning to the tab does not
// start another sweep.
void NodesPageState::pingNodesOnTab()
{
    const AppState& state = m_state;
    if (state.mainTab() == MainTab::Nodes && state.latencies().isEmpty() &&
        !state.nodeList().isEmpty() && !engineConnected(state) && !state.pingingAll())
        m_state.pingAllNodes();
}

}  // namespace tovira
