import QtQuick
import Tovira

// The wide layout: the side bar beside the page stack.
Item {
    id: layout

    required property MainShellState shellState

    objectName: "wideLayout"

    SideBar {
        id: sideBar

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        index: AppState.mainTab
        onSelect: tab => layout.shellState.selectTabFromSideBar(tab)
    }

    PageStack {
        anchors.left: sideBar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        index: AppState.mainTab

        OverviewPage {
            objectName: "overviewPage"
        }

        Item {
            SilkBackground {
                anchors.fill: parent
                overlayOpacity: 0.1
            }

            ConstrainedPage {
                anchors.fill: parent
                shellState: layout.shellState

                NodesPage {
                    objectName: "nodesPage"
                    wide: true
                }
            }
        }

        ConstrainedPage {
            shellState: layout.shellState

            PlansPage {
                objectName: "plansPage"
            }
        }

        ConstrainedPage {
            shellState: layout.shellState

            RewardsPage {
                objectName: "rewardsPage"
            }
        }

        ConstrainedPage {
            shellState: layout.shellState

            ProfilePage {
                objectName: "profilePage"
            }
        }
    }
}
