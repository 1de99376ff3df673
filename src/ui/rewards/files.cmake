target_sources(tovira_core PRIVATE
    ui/rewards/CheckinCard.cpp ui/rewards/CheckinCard.h
    ui/rewards/InviteViews.cpp ui/rewards/InviteViews.h
    ui/rewards/RewardsFormat.cpp ui/rewards/RewardsFormat.h
    ui/rewards/RewardsPageState.cpp ui/rewards/RewardsPageState.h
)
list(APPEND TOVIRA_QML_FILES
    ui/rewards/CheckinCard.qml
    ui/rewards/CheckinDayTile.qml
    ui/rewards/CheckinSummaryCard.qml
    ui/rewards/CommissionCard.qml
    ui/rewards/InviteCodeCard.qml
    ui/rewards/InviteRulesSheet.qml
    ui/rewards/InviteStatsCard.qml
    ui/rewards/InvitedFriendRow.qml
    ui/rewards/InvitedFriendsList.qml
    ui/rewards/RedeemCard.qml
    ui/rewards/RewardShortcutTile.qml
    ui/rewards/RewardsPartFailure.qml
    ui/rewards/RewardsPage.qml
    ui/rewards/RewardsSection.qml
    ui/rewards/RewardsSectionHeader.qml
    ui/rewards/RewardsTextButton.qml
    ui/rewards/ShareAddressCard.qml
    ui/rewards/ShareAddressRow.qml
    ui/rewards/TransferConfirmDialog.qml
)
