target_sources(tovira_core PRIVATE
    ui/plans/ErrorText.cpp ui/plans/ErrorText.h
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
    ui/plans/PlansPage.qml
)
