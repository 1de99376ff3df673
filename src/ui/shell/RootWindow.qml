import QtQuick
import QtQuick.Controls
import Tovira

ApplicationWindow {
    id: window

    width: 1180
    height: 780
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: RootApp.title
    color: Theme.background

    // Closing first stops the connection; the window closes once that is done.
    onClosing: close => {
        if (RootApp.exitApproved)
            return;
        close.accepted = false;
        RootApp.requestExit();
    }

    // The first page; the pages themselves arrive with their own views.
    Item {
        id: firstPage

        anchors.fill: parent
        objectName: RootApp.firstPage
    }

    // The kit's window-wide hosts: the modal sheets and the one toast.
    SheetView {}

    UpdateDialogView {}

    ToastHost {}
}
