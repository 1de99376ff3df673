import QtQuick
import Tovira

// A page centred horizontally, at most 820 wide while `constrained`; the
// whole width otherwise.
Item {
    id: frame

    required property MainShellState shellState
    property bool constrained: true
    default property alias page: holder.data

    Item {
        id: holder

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: frame.constrained ? frame.shellState.constrainPage(frame.width) : frame.width

        // The page fills the column it is given.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.fill = holder;
        }
    }
}
