pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The period panel of the advances, investment and deposits pages: the dates and "Change" side by side from a
// width of 280 up to text scale 1.3, else "Change" under the dates at the end.
AdvancesPanel {
    id: root
    property AdvancesSnapshotScreenState pageState
    property string keyPrefix: "advances"
    readonly property var ctx: AppTypography.context
    insetX: 12
    insetY: 6
    Item {
        id: periodRow
        readonly property bool inline: root.pageState ? root.pageState.periodSideBySide(width) : true
        width: parent.width
        height: inline ? Math.max(period.implicitHeight, change.implicitHeight) : period.implicitHeight + change.implicitHeight
        VText { id: period; objectName: root.keyPrefix + "-period"; width: periodRow.inline ? parent.width - change.width - 12 : parent.width
                y: periodRow.inline ? (parent.height - implicitHeight) / 2 : 0
                wrapMode: Text.Wrap; text: root.pageState ? root.pageState.periodText : ""
                font: AppTypography.reportBody(root.ctx).font; color: AppColors.ink }
        VButton { id: change; objectName: root.keyPrefix + "-change"; anchors.right: parent.right
                  look: FinalLooks.linkAction
                  y: periodRow.inline ? (parent.height - height) / 2 : period.implicitHeight
                  text: "Change"; onTapped: root.pageState.changePeriod() }
    }
}
