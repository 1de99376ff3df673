import QtQuick
import Tovira

// The narrow layout: the page stack over the bottom tab bar.
Item {
    id: layout

    required property MainShellState shellState

    objectName: "narrowLayout"

    PageStack {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: tabBar.top
        index: AppState.mainTab

        HomePage {
            objectName: "homePage"
        }

        NodesPage {
            objectName: "nodesPage"
            wide: false
        }

        PlansPage {
            objectName: "plansPage"
        }

        RewardsPage {
            objectName: "rewardsPage"
        }

        ProfilePage {
            objectName: "profilePage"
        }
    }

    BottomTabBar {
        id: tabBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        index: AppState.mainTab
        onSelect: tab => layout.shellState.selectTabFromBar(tab)
    }
}
