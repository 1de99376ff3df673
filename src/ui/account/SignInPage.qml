import QtQuick
import QtQuick.Layouts
import Tovira

// The sign-in page in its three modes: login, register and password reset.
// The view-model decides what shows and checks the form; a sign-in hands the
// window over to the main shell.
Item {
    id: page

    // "register" opens the page in register mode; anything else in login mode.
    property string mode: "login"
    readonly property SignInViewModel viewModel: vm

    SignInViewModel {
        id: vm

        // The update check waits for the window's first frame.
        window: page.Window.window
        onSignedIn: (startTab, startMessage) => ShellRoutes.showMainShell(startTab, startMessage)
    }

    Component.onCompleted: {
        if (page.mode === "register")
            vm.mode = SignInViewModel.Register;
        vm.start();
    }

    Flickable {
        id: scroller

        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, form.implicitHeight + 96)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form

            width: Math.min(420, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: Math.max(48, (scroller.contentHeight - implicitHeight) / 2)
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 72
                implicitHeight: 72
                radius: 22

                gradient: Gradient {
                    orientation: Gradient.Horizontal

                    GradientStop {
                        position: 0
                        color: "#3B82F6"
                    }

                    GradientStop {
                        position: 1
                        color: "#22D3EE"
                    }
                }

                IconView {
                    anchors.centerIn: parent
                    name: "wave"
                    size: 36
                    color: "#FFFFFF"
                    strokeWidth: 2.2
                }
            }

            AppText {
                Layout.alignment: Qt.AlignHCenter
                text: "Tovira"
                size: 28
                weight: 700
            }

            AppText {
                objectName: "signInSubtitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: form.width
                text: vm.subtitle
                size: 14
                color: "#94A0BD"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }

            AppText {
                objectName: "signInTitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 10
                Layout.bottomMargin: 4
                text: vm.title
                size: 20
                weight: 700
            }

            AuthField {
                objectName: "emailField"
                Layout.fillWidth: true
                icon: "mail"
                hint: qsTr("邮箱")
                text: vm.email
                inputHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                // The form starts in its first field, ready for typing.
                Component.onCompleted: input.forceActiveFocus()
                onEdited: text => vm.email = text
                onAccepted: {
                    if (!vm.busy)
                        vm.submit();
                }
            }

            AppText {
                objectName: "domainHint"
                Layout.fillWidth: true
                visible: text.length > 0
                text: vm.domainHint
                size: 12
                color: "#94A0BD"
                wrapMode: Text.WordWrap
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: vm.showCodeRow
                spacing: 0

                AuthField {
                    id: codeField

                    objectName: "codeField"
                    Layout.fillWidth: true
                    icon: "shield"
                    hint: qsTr("邮箱验证码")
                    text: vm.code
                    inputHints: Qt.ImhDigitsOnly
                    onEdited: text => vm.code = text
                    onAccepted: {
                        if (!vm.busy)
                            vm.submit();
                    }
                    trailing: TextLink {
                        objectName: "sendCodeButton"
                        text: vm.codeButtonText
                        enabled: vm.codeButtonEnabled
                        weight: 600
                        onClicked: {
                            // The link is disabled while the code is on its
                            // way; the keyboard goes on to where the code is typed.
                            const fromKeyboard = activeFocus;
                            vm.sendCode();
                            if (fromKeyboard)
                                codeField.input.forceActiveFocus();
                        }
                    }
                }

                // A new key makes a new hint, whose motion starts over. The key
                // changes only with a sent code, not with whatever else makes
                // the view-model notify (a change of mode).
                Repeater {
                    id: spamHints

                    readonly property int sendCount: vm.codeSendCount
                    property var keys: []

                    onSendCountChanged: keys = sendCount > 0 ? [sendCount] : []
                    Component.onCompleted: keys = sendCount > 0 ? [sendCount] : []
                    model: keys

                    SpamFolderHint {
                        Layout.fillWidth: true
                    }
                }
            }

            AuthField {
                objectName: "passwordField"
                Layout.fillWidth: true
                icon: "key"
                hint: vm.passwordHint
                secret: true
                text: vm.password
                onEdited: text => vm.password = text
                onAccepted: {
                    if (!vm.busy)
                        vm.submit();
                }
            }

            AuthField {
                objectName: "inviteField"
                Layout.fillWidth: true
                visible: vm.showInviteField
                icon: "gift"
                hint: vm.inviteHint
                text: vm.invite
                onEdited: text => vm.invite = text
                onAccepted: {
                    if (!vm.busy)
                        vm.submit();
                }
            }

            PrimaryButton {
                objectName: "submitButton"
                Layout.fillWidth: true
                Layout.topMargin: 6
                implicitHeight: 54
                label: vm.title
                busy: vm.busy
                enabled: !vm.busy
                onClicked: vm.submit()
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 2

                TextLink {
                    objectName: "toggleLink"
                    text: vm.toggleLinkText
                    onClicked: vm.toggleRegisterLogin()
                }

                Item {
                    Layout.fillWidth: true
                }

                TextLink {
                    objectName: "secondLink"
                    visible: text.length > 0
                    text: vm.secondLinkText
                    color: vm.mode === SignInViewModel.Login ? "#94A0BD" : "#7FB0FF"
                    onClicked: {
                        if (vm.mode === SignInViewModel.Login)
                            vm.switchToForget();
                        else
                            vm.switchToLogin();
                    }
                }
            }
        }
    }
}
