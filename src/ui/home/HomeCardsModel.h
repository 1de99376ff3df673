#pragma once

#include "app/MainTab.h"
#include "ui/home/HomeCards.h"
#include "ui/kit/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace tovira {

// The common-nodes card's rows: favourites first, then by latency, six at most.
// A latency or status change updates only the rows it concerns.
class CommonNodesModel : public tovira::KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit CommonNodesModel(QObject* parent = nullptr);
    void rebuild(const AppState& state);
};

// What the home cards show, one per QML engine for all the cards of both home
// pages. Rebuilt from the application state when what the cards read from it
// changed (or the language); each part notifies only when its own values
// changed. The pages showing the cards tell whether they are visible (see
// HomeCardsViewer): while some page has told and none is visible, the cards
// hold their values and notify nothing, so a hidden page redraws nothing; the
// first page shown again brings them up to date at once.
class HomeCardsModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeCards)
    QML_SINGLETON
    Q_PROPERTY(tovira::PlanCardView plan READ plan NOTIFY planChanged)
    Q_PROPERTY(tovira::TrafficCardView traffic READ traffic NOTIFY trafficChanged)
    Q_PROPERTY(tovira::CurrentNodeView currentNode READ currentNode NOTIFY currentNodeChanged)
    Q_PROPERTY(tovira::CommonNodesModel* commonNodes READ commonNodes CONSTANT)

public:
    explicit HomeCardsModel(QObject* parent = nullptr);
    explicit HomeCardsModel(AppState& state, QObject* parent = nullptr);

    PlanCardView plan() const { return m_plan; }
    TrafficCardView traffic() const { return m_traffic; }
    CurrentNodeView currentNode() const { return m_currentNode; }
    CommonNodesModel* commonNodes() { return &m_commonNodes; }

    // The cards' taps: a tab of the main shell, the crowded-node hint's switch.
    Q_INVOKABLE void openTab(tovira::MainTab::Tab tab);
    Q_INVOKABLE void switchToSuggestion();

    // Rebuilds when the inputs changed since the last build (only while live).
    void refresh();
    // A page showing the cards is visible or not; a page destroyed is forgotten.
    void setPageShown(const QObject* page, bool shown);
    void forgetPage(const QObject* page);
    // No page has told, or one of them is visible.
    bool live() const;
    // How often the cards were built from the state (read by tests).
    int rebuildCount() const { return m_rebuilds; }

signals:
    void planChanged();
    void trafficChanged();
    void currentNodeChanged();

private:
    // What the cards read from the state; the containers are shared copies,
    // so comparing an unchanged one costs a pointer comparison.
    struct Inputs {
        std::optional<SubscriptionInfo> subscription;
        int planLevel = 0;
        QList<NodeInfo> nodeList;
        std::optional<QString> selectedNodeName;
        bool accountLoading = false;
        QHash<QString, int> latencies;
        NodeStatusMap nodeStatuses;
        QStringList favoriteNames;
        bool mainlandUser = false;
        QHash<QString, NodeInfo> mainlandAlternatives;
        QSet<QString> alternativeEnabled;
        qint64 hour = 0;  // the days left follow the clock
        bool operator==(const Inputs&) const = default;
    };
    Inputs currentInputs() const;
    void rebuild();

    AppState& m_state;
    std::optional<Inputs> m_inputs;
    PlanCardView m_plan;
    TrafficCardView m_traffic;
    CurrentNodeView m_currentNode;
    CommonNodesModel m_commonNodes;
    QHash<const QObject*, bool> m_pagesShown;
    int m_rebuilds = 0;
};

}  // namespace tovira
