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
        VText {
            id: rank
            objectName: "rankNumber"
            readonly property var style: OnbPalette.metric(OnbPalette.context, OnbPalette.muted, 12.5)
            width: 18
            text: String(root.index + 1)
            font: style.font
            color: style.color
        }
        OnbLedgerName {
            id: ledger
            objectName: "rankName"
            x: 18
            width: Math.max(0, root.width - 18 - 10 - amountText.implicitWidth)
            name: root.name
        }
        VText {
            id: amountText
            objectName: "rankAmount"
            readonly property var style: OnbPalette.metric(OnbPalette.context)
            anchors.right: parent.right
            text: OnbKit.compact(root.amount)
            font: style.font
            color: style.color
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
            color: OnbPalette.track
            Rectangle {
                objectName: "rankBar"
                width: track.width * OnbKit.rankBarFraction(root.share)
                height: 6
                radius: 4
                color: OnbPalette.shade(root.family, root.index, root.count)
            }
        }
    }
}
