import QtQuick
import Tovira

// The settings page's groups and rows, in their order.
Column {
    id: groups

    required property SettingsPageModel model

    signal protocolPickerRequested
    signal backupDialogRequested
    signal languageSheetRequested
    signal aboutRequested

    SettingsSectionHeader {
        title: qsTr("功能")
    }

    SettingsCard {
        SettingsRow {
            objectName: "malwareBlockRow"
            icon: "shield"
            color: "#34E1C4"
            title: qsTr("拦截恶意网站")
            subtitle: qsTr("钓鱼、诈骗、病毒网站自动拦截")
            hasToggle: true
            toggleOn: groups.model.malwareBlock
            onToggled: on => groups.model.setMalwareBlock(on)
        }

        SettingsRow {
            objectName: "adBlockRow"
            icon: "activity"
            color: "#FFC857"
            title: qsTr("广告拦截")
            subtitle: qsTr("拦截网页和 App 里的常见广告")
            hasToggle: true
            toggleOn: groups.model.adBlock
            onToggled: on => groups.model.setAdBlock(on)
            last: true
        }
    }

    SettingsSectionHeader {
        title: qsTr("连接")
    }

    SettingsCard {
        SettingsRow {
            objectName: "autoConnectRow"
            icon: "bolt"
            title: qsTr("打开 App 自动连接")
            hasToggle: true
            toggleOn: groups.model.autoConnect
            onToggled: on => groups.model.setAutoConnect(on)
        }

        SettingsRow {
            objectName: "autoReconnectRow"
            icon: "refresh"
            title: qsTr("断线自动重连")
            subtitle: qsTr("App 打开时，网络波动断开后自动连回")
            hasToggle: true
            toggleOn: groups.model.autoReconnect
            onToggled: on => groups.model.setAutoReconnect(on)
        }

        SettingsRow {
            objectName: "protocolRow"
            visible: groups.model.showProtocolRow
            icon: "server"
            title: qsTr("连接协议")
            value: groups.model.protocolText
            tappable: true
            onTapped: groups.protocolPickerRequested()
        }

        SettingsRow {
            objectName: "routeModeRow"
            icon: "globe"
            title: qsTr("分流模式")
            value: groups.model.routeModeText
            tappable: true
            onTapped: groups.model.switchRouteMode()
            last: true
        }
    }

    SettingsSectionHeader {
        title: qsTr("高级")
    }

    SettingsCard {
        SettingsRow {
            objectName: "backupPanelRow"
            icon: "external"
            color: "#7FB0FF"
            title: qsTr("备用登录地址")
            subtitle: qsTr("官网打不开时，填写客服给的地址")
            value: groups.model.backupAddressText
            tappable: true
            onTapped: groups.backupDialogRequested()
            last: true
        }
    }

    SettingsSectionHeader {
        title: qsTr("通用")
    }

    SettingsCard {
        SettingsRow {
            objectName: "languageRow"
            icon: "globe"
            color: "#34E1C4"
            title: groups.model.languageTitle
            value: groups.model.languageText
            tappable: true
            onTapped: groups.languageSheetRequested()
        }

        SettingsRow {
            objectName: "updateRow"
            icon: "up"
            title: qsTr("检查更新")
            value: groups.model.versionText
            busy: groups.model.checkingUpdate
            tappable: true
            onTapped: groups.model.checkUpdate()
        }

        SettingsRow {
            objectName: "supportRow"
            icon: "help"
            color: "#FFC857"
            title: qsTr("联系客服")
            tappable: true
            onTapped: HomeHandlers.showSupportSheet()
        }

        SettingsRow {
            objectName: "aboutRow"
            icon: "info"
            color: "#94A0BD"
            title: groups.model.aboutTitle
            tappable: true
            onTapped: groups.aboutRequested()
            last: true
        }
    }
}
