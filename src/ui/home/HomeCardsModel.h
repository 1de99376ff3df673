#pragma once

#include "ui/home/HomeCards.h"
#include "ui/kit/KeyedListModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace tovira {

// The common-nodes card's rows: favourites first, then by latency, six at most.
// A latency or status change updates only the rows it concerns.
class CommonNodesModel : public KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit CommonNodesModel(QObject* parent = nullptr);
    void rebuild(const AppState& state);
};

// What the home cards show, rebuilt from the application state whenever it
// notifies; each part notifies only when its own values changed.
class HomeCardsModel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HomeCards)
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
    Q_INVOKABLE void openTab(int tab);
    Q_INVOKABLE void switchToSuggestion();

    void refresh();

signals:
    void planChanged();
    void trafficChanged();
    void currentNodeChanged();

private:
    AppState& m_state;
    PlanCardView m_plan;
    TrafficCardView m_traffic;
    CurrentNodeView m_currentNode;
    CommonNodesModel m_commonNodes;
};

}  // namespace tovira
