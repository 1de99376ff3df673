#pragma once

#include "app/models/PanelRecords.h"
#include "ui/kit/HeldChanges.h"
#include "ui/kit/TierStyle.h"
#include "ui/nodes/LockedNodeListModel.h"
#include "ui/nodes/NodeListModel.h"
#include "ui/nodes/NodeSearch.h"

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

namespace tovira {

class AppState;
struct LockedNode;

// What the page shows besides its rows; compared so that a notification that
// changes none of it reaches no binding.
struct NodesPageView {
    bool hasNodes = false;
    bool showEmptyState = false;
    QString emptyStateText;
    bool showPlansButton = false;
    bool hasTier = false;
    TierStyle tierStyle;
    QString tierCaption;
    int shownCount = 0;
    QString noMatchText;  // empty while something is shown
    bool anyTimeout = false;
    bool pingingAll = false;
    int lockedCount = 0;  // of the locked nodes shown
    bool lockedAllExclusive = false;
    QString firstLockedName;

    bool operator==(const NodesPageView&) const = default;
};

// The nodes page's state: the search text, the filter, the folded regions, the
// rows they leave and the page's actions. It follows the application state and
// lives as long as the page, so all of it survives tab switches. While `live`
// is false (the page is not shown) the rows and values stand still and nothing
// notifies, so a hidden page redraws nothing; made live again, it catches up
// at once, reporting only the rows that changed.
class NodesPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QStringList filterKeys READ filterKeys CONSTANT)
    Q_PROPERTY(tovira::NodeListModel* nodes READ nodes CONSTANT)
    Q_PROPERTY(tovira::LockedNodeListModel* lockedNodes READ lockedNodes CONSTANT)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool live READ live WRITE setLive NOTIFY liveChanged)

    Q_PROPERTY(bool hasNodes READ hasNodes NOTIFY viewChanged)
    Q_PROPERTY(bool showEmptyState READ showEmptyState NOTIFY viewChanged)
    Q_PROPERTY(QString emptyStateText READ emptyStateText NOTIFY viewChanged)
    Q_PROPERTY(bool showPlansButton READ showPlansButton NOTIFY viewChanged)
    Q_PROPERTY(bool hasTier READ hasTier NOTIFY viewChanged)
    Q_PROPERTY(tovira::TierStyle tierStyle READ tierStyle NOTIFY viewChanged)
    Q_PROPERTY(QString tierCaption READ tierCaption NOTIFY viewChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY viewChanged)
    Q_PROPERTY(QString shownCountText READ shownCountText NOTIFY viewChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY viewChanged)
    Q_PROPERTY(bool anyTimeout READ anyTimeout NOTIFY viewChanged)
    Q_PROPERTY(QString timeoutHelpMarkup READ timeoutHelpMarkup NOTIFY viewChanged)
    Q_PROPERTY(bool pingingAll READ pingingAll NOTIFY viewChanged)
    Q_PROPERTY(bool showLocked READ showLocked NOTIFY viewChanged)
    Q_PROPERTY(QString lockedTitle READ lockedTitle NOTIFY viewChanged)
    Q_PROPERTY(QString unlockLinkText READ unlockLinkText NOTIFY viewChanged)
    Q_PROPERTY(QString firstLockedName READ firstLockedName NOTIFY viewChanged)

public:
    // On the process-wide application state.
    explicit NodesPageState(QObject* parent = nullptr);
    explicit NodesPageState(AppState& state, QObject* parent = nullptr);
    ~NodesPageState() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    QString filter() const { return m_filter; }
    void setFilter(const QString& key);
    QStringList filterKeys() const { return nodeFilterKeys(); }
    NodeListModel* nodes() const { return m_nodes; }
    LockedNodeListModel* lockedNodes() const { return m_locked; }
    bool isRefreshing() const { return m_refreshing; }
    bool live() const { return m_held.live(); }
    void setLive(bool live);
    const QSet<QString>& collapsedRegions() const { return m_collapsed; }

    bool hasNodes() const { return m_view.hasNodes; }
    bool showEmptyState() const { return m_view.showEmptyState; }
    QString emptyStateText() const { return m_view.emptyStateText; }
    bool showPlansButton() const { return m_view.showPlansButton; }
    bool hasTier() const { return m_view.hasTier; }
    TierStyle tierStyle() const { return m_view.tierStyle; }
    QString tierCaption() const { return m_view.tierCaption; }
    int shownCount() const { return m_view.shownCount; }
    QString shownCountText() const;
    QString noMatchText() const { return m_view.noMatchText; }
    bool anyTimeout() const { return m_view.anyTimeout; }
    // The help paragraph as styled text: escaped, its middle part coloured.
    QString timeoutHelpMarkup() const;
    bool pingingAll() const { return m_view.pingingAll; }
    bool showLocked() const { return m_view.lockedCount > 0; }
    QString lockedTitle() const;
    QString unlockLinkText() const;
    QString firstLockedName() const { return m_view.firstLockedName; }

    // Times the rows and the view were made anew from the whole state (a
    // latency batch changes its rows alone): a figure for the benchmarks.
    int rebuildCount() const { return m_rebuilds; }

    // The nodes of a region group as shown (after search and filter).
    QList<NodeInfo> shownNodesOf(const QString& region) const;

    // Folds a region's group, or unfolds it.
    Q_INVOKABLE void toggleRegion(const QString& region);
    Q_INVOKABLE void selectNode(const QString& name);
    // The star: no toast.
    Q_INVOKABLE void toggleFavorite(const QString& name);
    // The long press: with a toast saying what happened.
    Q_INVOKABLE void toggleFavoriteWithToast(const QString& name);
    // Smart connect (no region) or a region header's connect button.
    Q_INVOKABLE void connectFastest(const QString& region = {});
    Q_INVOKABLE void testLatencies();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openPlans();
    // The support sheet, through the one opener the home pages use too.
    Q_INVOKABLE void openSupport();

    // The node to connect to among `nodes` (all shown by the protocol filter
    // when none): selected, connected unless already, then the home tab.
    QCoro::Task<> connectFastestNode(std::optional<QList<NodeInfo>> nodes);
    // Refused while connected: probes are meaningless through the tunnel.
    QCoro::Task<> testNodeLatencies();
    QCoro::Task<> refreshAccount();
    // Starts the latency sweep when the nodes tab shows untested nodes.
    void pingNodesOnTab();

signals:
    void searchTextChanged();
    void filterChanged();
    void refreshingChanged();
    void liveChanged();
    void viewChanged();

private:
    // The rows and the view, made again from the state and the page's choices.
    void rebuild();
    // A batch of latency results: only the rows of those nodes change (and
    // those of the node recommended before and after).
    void updateLatencies(const QStringList& names);
    // A sweep's start or end changes the controls it disables, never a row.
    void updatePingingAll();
    using RegionGroups = std::array<QList<NodeListRow>, 5>;
    struct RowMarks;
    RegionGroups groupShownNodes(const NodeSearch& search, NodesPageView& view);
    NodeListRow nodeRow(const NodeInfo& node, const CountryInfo& country,
                        const std::optional<NodeStatus>& status, const RowMarks& marks);
    QList<NodeListRow> regionRows(RegionGroups groups, int shownCount) const;
    QList<LockedNodeRow> lockedRows(const QList<LockedNode>& locked, const NodeSearch& search,
                                    NodesPageView& view);
    const CountryInfo& countryOf(const QString& name);
    const QString& displayNameOf(const QString& name);
    std::optional<NodeInfo> nodeNamed(const QString& name) const;

    AppState& m_state;
    QString m_searchText;
    QString m_filter = kFilterAll.toString();
    QSet<QString> m_collapsed;
    bool m_refreshing = false;
    int m_rebuilds = 0;
    HeldChanges m_held;
    NodeListModel* m_nodes;
    LockedNodeListModel* m_locked;
    NodesPageView m_view;
    // Of the last rebuild: the shown nodes, folded groups too, and the node
    // recommended.
    QStringList m_shownNames;
    std::optional<QString> m_recommended;
    // Names map to the same country and display form on every rebuild.
    QHash<QString, CountryInfo> m_countries;
    QHash<QString, QString> m_displayNames;
};

}  // namespace tovira
