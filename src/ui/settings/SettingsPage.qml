import QtQuick
import Tovira

// The settings page: four groups of switches and choices, each applied at once.
Item {
    id: page

    property SettingsPageModel model: SettingsPageModel {
    }
    property bool canGoBack: false

    signal backRequested

    objectName: "settingsPage"

    PageTitleBar {
        id: titleBar

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        title: qsTr("设置")
        backVisible: page.canGoBack
        onBack: page.backRequested()
    }

    Flickable {
        id: flick

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        contentHeight: groups.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        SettingsGroups {
            id: groups

            x: 16
            width: flick.width - 32
            model: page.model
            onProtocolPickerRequested: Kit.openSheet(protocolPicker, {
                    "model": protocolModel
                }, {
                    "maxHeightRatio": 0.8,
                    "radius": 26
                })
            onBackupDialogRequested: backupDialog.open()
            onLanguageSheetRequested: Kit.openSheet(languageSheet, {}, {})
            onAboutRequested: aboutDialog.open()
        }
    }

    HomeViewModel {
        id: protocolModel
    }

    Component {
        id: protocolPicker

        ProtocolPicker {
        }
    }

    BackupPanelDialog {
        id: backupDialog

        model: page.model
    }

    AboutDialog {
        id: aboutDialog

        model: page.model
    }

    Component {
        id: languageSheet

        LanguageSheet {
            model: page.model
        }
    }
}
