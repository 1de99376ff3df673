import QtQuick
import Tovira

// The support sheet: the support group's link with a copy button, the join
// button and "关闭". The join outlives the sheet and toasts over the window.
Item {
    id: sheet

    signal closeRequested

    objectName: "supportSheet"
    implicitHeight: column.implicitHeight + 40

    Column {
        id: column

        x: 22
        y: 12
        width: sheet.width - 44
        spacing: 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 4
            radius: 2
            color: "#33FFFFFF"
        }

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 16
            color: "#1F7DD3FC"

            IconView {
                anchors.centerIn: parent
                name: "headset"
                size: 28
                color: "#7DD3FC"
                strokeWidth: 2
            }
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("联系客服")
            size: 20
            weight: 700
        }

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("遇到问题、购买咨询，都可以在官方 Telegram 群里找我们")
            size: 14
            weight: 500
            color: "#94A0BD"
            wrapMode: Text.Wrap
        }

        SupportLinkBox {
            width: parent.width
            onCopyRequested: SupportActions.copySupportGroupLink(sheet.Window.contentItem)
        }

        PrimaryButton {
            objectName: "supportJoin"
            width: parent.width
            height: 54
            label: qsTr("加入 Telegram 群")
            onClicked: {
                const page = sheet.Window.contentItem;
                sheet.closeRequested();
                SupportActions.openSupportGroup(page);
            }
        }

        DialogButton {
            objectName: "supportClose"
            anchors.horizontalCenter: parent.horizontalCenter
            label: qsTr("关闭")
            onClicked: sheet.closeRequested()
        }
    }
}
