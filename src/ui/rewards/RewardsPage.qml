import QtQuick
import Tovira

// The rewards tab: check-in, invitations, commission and redeem codes. The
// page state decides everything shown; this file only lays it out.
Item {
    id: page

    objectName: "rewardsPage"

    function openTransferConfirm(message) {
        const dialog = transferDialog.createObject(page, {
                "message": message
            });
        dialog.accepted.connect(pageState.confirmTransfer);
        dialog.rejected.connect(pageState.cancelTransfer);
        dialog.closed.connect(dialog.destroy);
        dialog.open();
    }

    function scrollToRedeem() {
        const target = redeemHeader.mapToItem(list.contentItem, 0, 0).y;
        scroll.to = Math.max(0, Math.min(target, list.contentHeight - list.height));
        scroll.restart();
    }

    RewardsPageState {
        id: pageState

        onTransferConfirmRequested: message => page.openTransferConfirm(message)
    }

    Component {
        id: transferDialog

        TransferConfirmDialog {
        }
    }

    Component {
        id: rulesSheet

        InviteRulesSheet {
        }
    }

    Flickable {
        id: list

        objectName: "rewardsList"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: {
            if (contentY < -72)
                pageState.pullToRefresh();
        }

        NumberAnimation {
            id: scroll

            target: list
            property: "contentY"
            duration: 450
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }

        Spinner {
            objectName: "refreshSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.min(8, -list.contentY - 30)
            width: 22
            height: 22
            visible: !pageState.starting && (pageState.loading || list.contentY < -40)
            running: visible
        }

        Column {
            id: column

            x: (list.width - width) / 2
            y: 24
            width: Math.min(list.width - 40, 760)
            spacing: 14

            Item {
                width: parent.width
                height: 36

                AppText {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("福利")
                    size: 26
                    weight: 800
                }

                RewardsTextButton {
                    objectName: "inviteRulesButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: pageState.hasInvite
                    text: qsTr("邀请规则")
                    onClicked: Kit.openSheet(rulesSheet, {
                            "rules": pageState.inviteRules
                        })
                }
            }

            AppText {
                width: parent.width
                text: qsTr("签到、邀请好友都能领免费流量和时长")
                size: 13
                weight: 500
                color: "#94A0BD"
                wrapMode: Text.Wrap
            }

            Item {
                visible: pageState.starting
                width: parent.width
                height: 80 + 28

                Spinner {
                    objectName: "loadSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    visible: pageState.loading
                    running: visible && page.visible
                    width: 28
                    height: 28
                }
            }

            RewardsSection {
                pageState: pageState
                name: "summary"

                CheckinSummaryCard {
                    width: parent.width
                    monthText: pageState.monthText
                    balanceText: pageState.balanceText
                }
            }

            RewardsSection {
                pageState: pageState
                name: "checkin"

                CheckinCard {
                    width: parent.width
                    pageState: pageState
                }
            }

            RewardsSection {
                pageState: pageState
                name: "checkinFailure"

                RewardsPartFailure {
                    objectName: "checkinFailure"
                    width: parent.width
                    text: pageState.rewardsErrorText
                    busy: pageState.rewardsLoading
                    onRetry: pageState.retryRewards()
                }
            }

            RewardsSection {
                pageState: pageState
                name: "shortcuts"

                Row {
                    width: parent.width
                    height: Math.max(videoTile.implicitHeight, redeemTile.implicitHeight)
                    spacing: 12

                    RewardShortcutTile {
                        id: videoTile

                        width: (parent.width - 12) / 2
                        height: parent.height
                        icon: "gift"
                        color: "#FFC857"
                        title: qsTr("看视频领流量")
                        subtitle: qsTr("看完一段短视频领流量")
                        actionLabel: qsTr("即将开放")
                    }

                    RewardShortcutTile {
                        id: redeemTile

                        objectName: "redeemShortcut"
                        width: (parent.width - 12) / 2
                        height: parent.height
                        icon: "key"
                        color: "#4C8DFF"
                        title: qsTr("兑换码")
                        subtitle: qsTr("礼品码领流量或天数\n优惠码买套餐打折")
                        actionLabel: qsTr("去兑换")
                        hasAction: true
                        onTapped: page.scrollToRedeem()
                    }
                }
            }

            RewardsSection {
                pageState: pageState
                name: "inviteHeader"

                RewardsSectionHeader {
                    width: parent.width
                    title: qsTr("邀请好友")
                    subtitle: pageState.inviteSubtitle
                }
            }

            RewardsSection {
                pageState: pageState
                name: "inviteCode"

                InviteCodeCard {
                    width: parent.width
                    pageState: pageState
                }
            }

            RewardsSection {
                pageState: pageState
                name: "inviteStats"

                InviteStatsCard {
                    width: parent.width
                    pageState: pageState
                }
            }

            RewardsSection {
                pageState: pageState
                name: "inviteFailure"

                RewardsPartFailure {
                    objectName: "inviteFailure"
                    width: parent.width
                    text: pageState.inviteErrorText
                    busy: pageState.inviteLoading
                    onRetry: pageState.retryInvite()
                }
            }

            RewardsSection {
                pageState: pageState
                name: "commission"

                CommissionCard {
                    width: parent.width
                    pageState: pageState
                }
            }

            RewardsSection {
                id: redeemHeader

                objectName: "redeemHeader"
                pageState: pageState
                name: "redeemHeader"

                RewardsSectionHeader {
                    width: parent.width
                    title: qsTr("兑换码")
                    subtitle: qsTr("礼品码立即到账，优惠码下单时自动抵扣")
                }
            }

            RewardsSection {
                pageState: pageState
                name: "redeem"

                RedeemCard {
                    width: parent.width
                    pageState: pageState
                }
            }

            RewardsSection {
                pageState: pageState
                name: "shareHeader"

                RewardsSectionHeader {
                    width: parent.width
                    title: qsTr("我的专属分享地址")
                    subtitle: qsTr("好友打开就能看到你的邀请码和下载按钮")
                }
            }

            RewardsSection {
                pageState: pageState
                name: "shareAddresses"

                ShareAddressCard {
                    width: parent.width
                    pageState: pageState
                }
            }

            RewardsSection {
                pageState: pageState
                name: "friendsHeader"

                RewardsSectionHeader {
                    width: parent.width
                    title: qsTr("已邀请的好友")
                    subtitle: pageState.friendsSubtitle
                }
            }

            RewardsSection {
                pageState: pageState
                name: "friends"

                InvitedFriendsList {
                    width: parent.width
                    pageState: pageState
                }
            }
        }
    }
}
