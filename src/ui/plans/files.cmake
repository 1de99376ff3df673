target_sources(tovira_core PRIVATE
    ui/plans/ExclusiveLinesViewModel.cpp ui/plans/ExclusiveLinesViewModel.h
    ui/plans/ExclusiveRules.cpp ui/plans/ExclusiveRules.h
    ui/plans/OrdersViewModel.cpp ui/plans/OrdersViewModel.h
    ui/plans/PaymentWaitViewModel.cpp ui/plans/PaymentWaitViewModel.h
    ui/plans/PlansRules.cpp ui/plans/PlansRules.h
    ui/plans/PlansViewModel.cpp ui/plans/PlansViewModel.h
    ui/plans/PurchaseFlow.cpp ui/plans/PurchaseFlow.h
    ui/plans/RowListModel.cpp ui/plans/RowListModel.h
)
list(APPEND TOVIRA_QML_FILES
    ui/plans/AnimatedPrice.qml
    ui/plans/BuyButton.qml
    ui/plans/ExclusiveComingSoon.qml
    ui/plans/ExclusiveLinesTab.qml
    ui/plans/ExclusiveOption.qml
    ui/plans/ExclusiveSectionTitle.qml
    ui/plans/OrderRow.qml
    ui/plans/OrdersPage.qml
    ui/plans/PaymentMethodTile.qml
    ui/plans/PaymentWaitDialog.qml
    ui/plans/PeriodSelector.qml
    ui/plans/PlanCard.qml
    ui/plans/PlanKindTabs.qml
    ui/plans/PlansPage.qml
    ui/plans/TextAction.qml
)
