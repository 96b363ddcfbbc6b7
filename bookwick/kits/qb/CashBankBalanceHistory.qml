pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// Cash and bank balances by date: money held rising above the middle line, credit hanging below; a tap on
// a pair opens its two exact amounts.
//   historyState (CashBankBalanceHistoryState).
Column {
    id: history
    objectName: "cashBankBalanceHistory"
    property CashBankBalanceHistoryState historyState
    readonly property var ctx: AppTypography.context
    readonly property color income: AppColors.base(OnbKit.Income)
    readonly property color expense: AppColors.base(OnbKit.Expense)
    property var chosen: null
    spacing: 0

    VText {
        visible: history.historyState.rows.count === 0
        text: "Balance history unavailable"
        font: AppTypography.reportBody(history.ctx).font
        color: AppColors.muted
    }

    Row {
        id: strip
        visible: history.historyState.rows.count > 0
        width: parent.width
        height: 112
        Repeater {
            model: history.historyState.rows
            delegate: Item {
                id: pair
                required property int index
                required property string date
                required property real balanceFraction
                required property real creditFraction
                required property string accessible
                objectName: "history-" + date
                width: strip.width / Math.max(1, history.historyState.rows.count)
                height: strip.height
                Accessible.role: Accessible.Button
                Accessible.name: accessible
                readonly property real barWidth: history.historyState.compactBars ? 14 : Math.max(0, width - 6)
                Rectangle {
                    objectName: "balance-bar-" + pair.date
                    visible: pair.balanceFraction > 0
                    width: pair.barWidth
                    height: Math.max(0, pair.balanceFraction) * 55
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 55 - height
                    radius: history.historyState.compactBars ? 4 : 0
                    color: history.income
                    opacity: history.historyState.compactBars ? 0.38 : 1
                }
                Rectangle { y: 55; x: 3; width: parent.width - 6; height: 1; color: AppColors.border }
                Rectangle {
                    objectName: "credit-bar-" + pair.date
                    visible: pair.creditFraction > 0
                    width: pair.barWidth
                    height: Math.max(0, pair.creditFraction) * 55
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 56
                    radius: history.historyState.compactBars ? 4 : 0
                    color: history.expense
                    opacity: history.historyState.compactBars ? 0.28 : 1
                }
                VTapArea { onTapped: { history.chosen = history.historyState.rows.get(pair.index); detail.open() } }
            }
        }
    }
    Item { width: 1; height: 6; visible: strip.visible }
    Item {
        visible: strip.visible
        width: parent.width
        height: Math.max(first.implicitHeight, last.implicitHeight)
        VText { id: first; text: history.historyState.firstDate; font: AppTypography.chartMeta(history.ctx).font; color: AppColors.reportSupport }
        VText { id: last; anchors.right: parent.right; text: history.historyState.lastDate; font: AppTypography.chartMeta(history.ctx).font; color: AppColors.reportSupport }
    }
    Item { width: 1; height: 8; visible: strip.visible }
    Flow {
        visible: strip.visible
        width: parent.width
        spacing: 16
        VText { text: "↑ Balance"; font: AppTypography.caption(history.ctx).font; color: history.income }
        VText { text: "↓ Credit"; font: AppTypography.caption(history.ctx).font; color: history.expense }
    }

    component Pair: Item {
        id: twoSlot
        property string label
        property string figure
        readonly property bool side: history.historyState.pairSideBySide(width)
        width: parent ? parent.width : 0
        implicitHeight: side ? Math.max(l.implicitHeight, f.implicitHeight) : l.implicitHeight + 6 + f.implicitHeight
        VText { id: l; width: twoSlot.side ? (twoSlot.width - 12) / 2 : twoSlot.width; wrapMode: Text.Wrap; text: twoSlot.label; font: AppTypography.reportBody(history.ctx).font; color: AppColors.ink }
        VText {
            id: f
            x: twoSlot.side ? (twoSlot.width - 12) / 2 + 12 : Math.max(0, twoSlot.width - width)
            y: twoSlot.side ? 0 : l.implicitHeight + 6
            width: Math.min(implicitWidth, twoSlot.side ? (twoSlot.width - 12) / 2 : twoSlot.width)
            wrapMode: Text.WrapAnywhere
            text: twoSlot.figure
            font: AppTypography.reportExact(history.ctx).font
            color: AppColors.ink
        }
    }

    Popup {
        id: detail
        objectName: "history-detail"
        parent: Overlay.overlay
        modal: true
        width: parent ? parent.width : 0
        height: Math.min(parent ? parent.height * 0.9 : 0, detailColumn.implicitHeight + 32)
        y: parent ? parent.height - height : 0
        padding: 16
        background: Rectangle { color: AppColors.card; radius: 16 }
        // Made with the detail (not deferred), so its parts may have ids.
        contentItem: detail.bodyItem
        readonly property Item bodyItem: Column {
            id: detailColumn
            spacing: 12
            Rectangle { anchors.horizontalCenter: parent.horizontalCenter; width: 36; height: 4; radius: 2; color: AppColors.border }
            VText { objectName: "history-detail-date"; text: history.chosen ? history.chosen.dateText : ""; font: AppTypography.reportTitle(history.ctx).font; color: AppColors.ink }
            Item { width: 1; height: 6 }
            Pair { objectName: "history-detail-held"; label: "Money held"; figure: history.chosen ? history.chosen.balanceText : "" }
            Pair { label: "Credit balances"; figure: history.chosen ? history.chosen.creditText : "" }
        }
    }
}
