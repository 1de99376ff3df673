import QtQuick
import Tovira

// The four share addresses in one card.
AppCard {
    id: card

    required property RewardsPageState pageState

    leftPadding: 16
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4
    implicitHeight: rows.implicitHeight + 8

    Column {
        id: rows

        width: parent.width

        Repeater {
            model: card.pageState.shareAddresses

            ShareAddressRow {
                width: rows.width
                onCopyRequested: index => card.pageState.copyShareAddress(index)
            }
        }
    }
}
