import QtQuick
import Tovira

// The sheet's entries, 12 apart: connect, route mode, protocol, the cards.
Column {
    id: content

    required property HomeActions actions
    required property HomeViewModel model

    spacing: 12

    PowerButton {
        objectName: "powerButton"
        width: parent.width
        model: content.model
        onTapped: content.actions.toggle()
    }

    RouteModeSwitch {
        width: parent.width
        mode: content.model.routeMode
        onChanged: mode => HomeHandlers.pickRouteModeFromHome(mode)
    }

    ProtocolRow {
        width: parent.width
        visible: content.model.showProtocolRow
        model: content.model
    }

    SessionStatsRow {
        width: parent.width
        visible: content.model.connected
        status: content.model.status
    }

    CurrentNodeCard {
        objectName: "homeNodeCard"
        width: parent.width
        connected: content.model.connected
    }

    MyPlanCard {
        objectName: "homePlanCard"
        width: parent.width
        hidden: content.model.connected
    }

    SpeedTestCard {
        width: parent.width
        connected: content.model.connected
    }

    NoticeCard {
        width: parent.width
        visible: content.model.showNotice
        text: content.model.noticeText
    }
}
