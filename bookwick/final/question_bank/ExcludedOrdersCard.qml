pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The card of excluded orders: number over reason, a thin divider between entries.
QbListCard {
    id: card
    // The answer's orders left out, as number and reason roles.
    property var orders: null
    property bool framed: true
    objectName: "qbExcludedOrders"
    title: "Orders needing review"
    border.width: framed ? 1 : 0
    Repeater {
        // The orders the answer left out: a short list.
        model: card.orders
        delegate: Column {
            id: excludedOrder
            required property string number
            required property string reason
            required property int index
            width: parent.width
            Rectangle { visible: excludedOrder.index > 0; x: 16; width: parent.width - 32; height: 1; color: AppColors.border }
            Item { width: 1; height: 10 }
            VText {
                objectName: "qbExcludedNumber"
                x: 16; width: parent.width - 32; wrapMode: Text.Wrap
                text: excludedOrder.number
                font.family: "Inter"; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.DemiBold
                color: AppColors.ink
            }
            VText {
                objectName: "qbExcludedReason"
                x: 16; width: parent.width - 32; wrapMode: Text.Wrap
                text: excludedOrder.reason
                font.family: "Inter"; font.pixelSize: 14 * AppTypography.scale
                color: AppColors.reportSupport
            }
            Item { width: 1; height: 10 }
        }
    }
}
