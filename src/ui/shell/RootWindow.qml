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
    // leads back to a shell after a sign-out or an expired session.
    Loader {
        id: route

        anchors.fill: parent
        objectName: ShellRoutes.page
        sourceComponent: pageFor(ShellRoutes.page)

        function pageFor(name) {
            switch (name) {
            case "mainShell":
                return mainShellRoute;
            case "speedTest":
                return speedTestRoute;
            case "settings":
                return settingsRoute;
            default:
                return signInRoute;
            }
        }

        // Every route change builds its page anew, also a shell after a shell.
        Connections {
            target: ShellRoutes

            function onPageChanged() {
                route.sourceComponent = null;
                route.sourceComponent = route.pageFor(ShellRoutes.page);
            }
        }
    }

    Component {
        id: mainShellRoute

        MainShell {
        }
    }

    Component {
        id: signInRoute

        SignInPage {
            mode: ShellRoutes.signInMode
        }
    }

    Component {
        id: speedTestRoute

        SpeedTestPage {
            autoRun: ShellRoutes.autoRun
        }
    }

    Component {
        id: settingsRoute

        SettingsPage {
        }
    }

    // The kit's window-wide hosts: the modal sheets and the one toast.
    SheetView {
    }

    UpdateDialogView {
    }

    ToastHost {
    }
}
