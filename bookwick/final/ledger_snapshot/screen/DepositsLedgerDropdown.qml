pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One folding list of member ledgers on one balance side, in a panel: the title with its arrow, then the
// rows shown (5, then 5 more a "Load more"); a row opens its ledger.
AdvancesPanel {
    id: root
    property DepositsLedgerDropdownState dropdown
    readonly property var ctx: AppTypography.context
    insetY: 0
    Column {
        width: parent.width
        Item {
            objectName: root.dropdown ? "deposits-dropdown-" + root.dropdown.title : ""
            width: parent.width
            height: Math.max(48, titleText.implicitHeight + 24)
            VText { id: titleText; width: parent.width - 32; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap
                    text: root.dropdown ? root.dropdown.title : ""; font: AppTypography.reportAction(root.ctx).font; color: AppColors.accent }
            VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                    text: root.dropdown && root.dropdown.open ? "\u2191" : "\u2193"; font: AppTypography.reportAction(root.ctx).font; color: AppColors.accent }
            VTapArea { Accessible.name: titleText.text; onTapped: root.dropdown.toggle() }
        }
        VText { visible: !!root.dropdown && root.dropdown.open && root.dropdown.empty; bottomPadding: 12; width: parent.width; wrapMode: Text.Wrap
                text: "No ledgers with this balance"; font: AppTypography.reportBody(root.ctx).font; color: AppColors.muted }
        Repeater {
            model: root.dropdown ? root.dropdown.rows : null
            delegate: Column {
                id: row
                required property string rowKey
                required property string name
                required property string balanceLabel
                required property string amount
                required property int rowIndex
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                AdvancesPair { objectName: row.rowKey; label: row.name; balanceLabel: row.balanceLabel; amount: row.amount; tappable: true
                               onTapped: root.dropdown.openRow(row.rowIndex) }
            }
        }
        VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: "deposits-more"
            visible: !!root.dropdown && root.dropdown.hasMore
            text: "Load more"
            onTapped: root.dropdown.loadMore()
        }
    }
}
