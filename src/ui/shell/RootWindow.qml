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

    // The one page route. A new route replaces the page before it, so no way
    // leads back to a shell after a sign-out or an expired session. Pages are
    // named by file, not by type, so that only the routed page's files are
    // read at start: the shell and its five tabs are not loaded behind a
    // sign-in page.
    Loader {
        id: route

        anchors.fill: parent
        objectName: ShellRoutes.page
        Component.onCompleted: showPage()

        function pageFile(name) {
            switch (name) {
            case "mainShell":
                return "MainShell.qml";
            case "speedTest":
                return "../../speedtest/SpeedTestPage.qml";
            case "settings":
                return "../settings/SettingsPage.qml";
            default:
                return "../account/SignInPage.qml";
            }
        }

        // The route's own settings are fixed for the page's life: a change of
        // them comes with a new page.
        function pageSettings(name) {
            switch (name) {
            case "mainShell":
            case "settings":
                return {};
            case "speedTest":
                return {
                    "autoRun": ShellRoutes.autoRun
                };
            default:
                return {
                    "mode": ShellRoutes.signInMode
                };
            }
        }

        function showPage() {
            const name = ShellRoutes.page;
            setSource(Qt.resolvedUrl(pageFile(name)), pageSettings(name));
        }

        // Every route change builds its page anew, also a shell after a shell.
        Connections {
            target: ShellRoutes

            function onPageChanged() {
                route.source = "";
                route.showPage();
            }
        }
    }

    // The kit's window-wide hosts: the modal sheets and the one toast.
    SheetView {
    }

    UpdateDialogView {
    }

    // The toast by file, built when the first message comes: a start that
    // shows none reads nothing of it.
    Loader {
        objectName: "toastSlot"
        active: ToastCenter.serial > 0
        source: active ? "../kit/ToastHost.qml" : ""
    }
}
