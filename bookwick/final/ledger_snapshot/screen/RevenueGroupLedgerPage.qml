pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The vouchers that moved the Sales Accounts or Purchase Accounts group in a period, twenty a page; a row opens
// its voucher after the group's check. SalesGroupLedgerScreen and PurchaseGroupLedgerScreen only pick the side.
Rectangle {
    id: screen
    property bool purchase: false
    property alias screenState: viewState
    property string companyGuid
    property string groupGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string groupName
    property string label
    property var rpc
    property var call
    property var api
    property var dateApi
    readonly property real s: AppTypography.scale
    readonly property real bodyWidth: Math.min(width, 640) - 32
    readonly property real bodyX: (width - bodyWidth) / 2
    color: purchase ? AppColors.surface : AppColors.background

    RevenueGroupLedgerScreenState { id: viewState; purchase: screen.purchase }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, groupGuid: groupGuid, fromDate: fromDate, toDate: toDate,
                                            fromYmd: fromYmd, toYmd: toYmd, companyName: companyName, groupName: groupName,
                                            label: label, rpc: rpc, call: call, api: api, dateApi: dateApi })
    Component.onDestruction: viewState.cancel()

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar { title: viewState.appTitle }
        reportState: viewState
        inlineStates: true

        ListView {
            id: list
            objectName: "groupLedgerList"
            anchors.fill: parent
            clip: true
            cacheBuffer: 0
            readonly property bool shown: !viewState.failed && !viewState.firstLoading
            model: shown ? viewState.rows : null
            header: listHead.component
            footer: listFoot.component
            // The part takes the list's width; the column sits in the body's width inside it.
            ViewPart { id: listHead; sourceComponent: Component { Item { height: headColumn.height; Column {
                id: headColumn
                x: screen.bodyX
                width: screen.bodyWidth
                spacing: 10
                topPadding: 16
                // The header grows when a first page (or a failure) lands; the list then starts at its top, not
                // where the shorter loading header left it.
                onHeightChanged: if (!viewState.loadingMore) list.positionViewAtBeginning()
                StyledText { role: "reportKicker"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName }
                StyledText { objectName: "groupLedgerName"; role: screen.purchase ? "reportTitle" : "reportSection"; width: parent.width
                             wrapMode: Text.WordWrap; text: viewState.groupName }
                VButton {
                    look: FinalLooks.linkAction
                    objectName: "groupLedgerPeriod"
                    active: !viewState.firstLoading && !viewState.loadingMore
                    width: Math.min(implicitWidth, parent.width)
                    text: viewState.periodLine
                    wrap: true
                    textStyle: AppTypography.style(screen.purchase ? "reportAction" : "reportBody", AppTypography.context)
                    color: screen.purchase ? AppColors.accent : AppColors.brandInk
                    onTapped: viewState.changePeriod()
                }
                BusyIndicator { visible: viewState.firstLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
                Column {
                    width: parent.width
                    spacing: 8
                    visible: viewState.failed
                    VText { objectName: "groupLedgerFailure"; width: parent.width; wrapMode: Text.WordWrap
                            text: "Refresh this ledger and try again."; font.pixelSize: 14 * screen.s }
                    VButton { objectName: "groupLedgerRetry"; text: "Retry"; onTapped: viewState.retry()
                              role: VButton.Secondary; look: FinalLooks.boxAction }
                }
                Repeater {
                    model: screen.purchase || !list.shown ? [] : [["Credits", viewState.creditText], ["Debits", viewState.debitText],
                                                                  ["Net movement", viewState.netText]]
                    delegate: LedgerMovementPair {
                        id: totalPair
                        bound: true
                        required property var modelData
                        objectName: "groupLedgerTotal-" + modelData[0]
                        width: screen.bodyWidth
                        lead: StyledText { role: "caption"; tint: AppColors.reportSupport; size: 14; text: totalPair.modelData[0] }
                        figure: QbExactAmount { wrap: true; text: totalPair.modelData[1]
                                                align: Text.AlignRight }
                    }
                }
                StyledText { objectName: "groupLedgerCount"; visible: screen.purchase && list.shown; role: "reportBody"; text: viewState.countLine }
                // The purchase rows sit in one bordered card: its top edge here, its sides on each row, its foot below.
                Item {
                    width: parent.width
                    height: screen.purchase && list.shown ? 12 : 0
                    clip: true
                    Rectangle { width: parent.width; height: 24; radius: 12; color: "transparent"; border.color: AppColors.border
                                visible: parent.height > 0 }
                }
                VText { objectName: "groupLedgerEmpty"; visible: list.shown && viewState.rows.count === 0; text: "No entries in this period."
                        x: screen.purchase ? 12 : 0; font.pixelSize: 14 * screen.s; color: AppColors.textSecondary; height: implicitHeight + 16 }
            } } } }
            delegate: Item {
                id: entryRow
                required property string voucherGuid
                required property var names
                required property string voucherDate
                required property string amount
                required property string voucherType
                required property string voucherNumber
                x: screen.bodyX
                width: screen.bodyWidth
                height: movement.implicitHeight + 1
                Rectangle { visible: screen.purchase; width: 1; height: parent.height; color: AppColors.border }
                Rectangle { visible: screen.purchase; x: parent.width - 1; width: 1; height: parent.height; color: AppColors.border }
                LedgerMovementEntry {
                    id: movement
                    objectName: "groupLedgerRow-" + entryRow.voucherGuid
                    x: screen.purchase ? 12 : 0
                    width: parent.width - 2 * x
                    entry: ({ counter_ledger_names: entryRow.names, voucher_date: entryRow.voucherDate, amount: entryRow.amount,
                              voucher_type: entryRow.voucherType, voucher_number: entryRow.voucherNumber })
                    tappable: !viewState.rowsInert
                    onTapped: viewState.openVoucherTapped(entryRow.voucherGuid)
                }
                Rectangle { x: movement.x; y: parent.height - 1; width: movement.width; height: 1; color: AppColors.border }
            }
            ViewPart { id: listFoot; sourceComponent: Component { Item { height: footColumn.height; Column {
                id: footColumn
                x: screen.bodyX
                width: screen.bodyWidth
                bottomPadding: 16
                Item {
                    width: parent.width
                    height: screen.purchase && list.shown ? 12 : 0
                    clip: true
                    Rectangle { y: -12; width: parent.width; height: 24; radius: 12; color: "transparent"; border.color: AppColors.border
                                visible: parent.height > 0 }
                }
                VButton { objectName: "groupLedgerMore"; visible: list.shown && (viewState.showsMore || viewState.loadingMore)
                          role: VButton.Secondary; look: FinalLooks.boxAction
                          width: Math.min(implicitWidth, parent.width); wrap: true
                          active: !viewState.loadingMore && !viewState.opening; text: viewState.moreText
                          onTapped: viewState.loadMoreTapped() }
            } } } }
        }
    }
}
