# The overview page and the cards both home pages show.
target_sources(tovira_core PRIVATE
    ui/home/ByteFormat.cpp ui/home/ByteFormat.h
    ui/home/HomeCards.cpp ui/home/HomeCards.h
    ui/home/HomeCardsModel.cpp ui/home/HomeCardsModel.h
    ui/home/HomeCardsViewer.cpp ui/home/HomeCardsViewer.h
    ui/home/RateChart.cpp ui/home/RateChart.h
    ui/home/RateHistory.cpp ui/home/RateHistory.h
)
list(APPEND TOVIRA_QML_FILES
    ui/home/CommonNodeRow.qml
    ui/home/CommonNodesCard.qml
    ui/home/CrowdedNodeHint.qml
    ui/home/CurrentNodeBadge.qml
    ui/home/CurrentNodeCard.qml
    ui/home/FadeSlideIn.qml
    ui/home/MyPlanCard.qml
    ui/home/NodeTagChip.qml
    ui/home/OverviewPage.qml
    ui/home/PlanOfferCard.qml
    ui/home/SessionStatsRow.qml
    ui/home/StatTile.qml
    ui/home/StatValue.qml
    ui/home/TrafficCard.qml
    ui/home/UsageBar.qml
)
list(APPEND TOVIRA_QML_FILES
    ui/home/OverviewAction.qml
    ui/home/OverviewGlobeCard.qml
    ui/home/OverviewHeader.qml
    ui/home/RateTile.qml
)
