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

            // The silk background goes here once the kit draws it.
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
