import QtQuick
import Velmora
import Velmora.Report

// One ranked entry: rank, name and amount, with its share of the whole as a bar under the name.
Column {
    id: root
    property int index: 0
    property int count: 1
    property string name
    property real amount: NaN
    property real share: 0
    property int family: OnbKit.Income
    width: parent ? parent.width : implicitWidth
    spacing: 7

    Item {
        width: root.width
        height: Math.max(rank.height, ledger.height, amountText.height)
        StyledText {
            id: rank
            objectName: "rankNumber"
            role: "metric"
            tint: AppColors.muted
            size: 12.5
            width: 18
            text: String(root.index + 1)
        }
        OnbLedgerName {
            id: ledger
            objectName: "rankName"
            x: 18
            width: Math.max(0, root.width - 18 - 10 - amountText.implicitWidth)
            name: root.name
        }
        StyledText {
            id: amountText
            objectName: "rankAmount"
            role: "metric"
            anchors.right: parent.right
            text: OnbKit.compact(root.amount)
        }
    }

    Item {
        width: root.width
        height: 6
        Rectangle {
            id: track
            objectName: "rankTrack"
            x: 18
            width: Math.max(0, parent.width - 18)
            height: 6
            radius: 4
            color: AppColors.track
            Rectangle {
                objectName: "rankBar"
                width: track.width * OnbKit.rankBarFraction(root.share)
                height: 6
                radius: 4
                color: AppColors.shade(root.family, root.index, root.count)
            }
        }
    }
}
