import QtQuick
import Tovira

// A failed account load without a subscription; a tap loads again.
AppCard {
    id: card

    property string text

    objectName: "noticeCard"
    padding: 16
    borderColor: "#55FF8A65"
    tappable: true
    implicitHeight: row.implicitHeight + 32
    onTapped: HomeHandlers.refreshAccount()

    Row {
        id: row

        width: parent.width
        spacing: 10

        IconView {
            name: "refresh"
            size: 18
            color: "#FF8A65"
        }

        AppText {
            width: row.width - 28
            text: card.text
            size: 13
            color: "#FFB199"
            wrapMode: Text.Wrap
        }
    }
}
