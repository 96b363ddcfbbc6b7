import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.LedgerSnapshot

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

    PageBar { id: bar; width: parent.width; title: viewState.appTitle }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32
        clip: true
        Column {
            id: body
            x: screen.bodyX
            y: 16
            width: screen.bodyWidth
            spacing: 10

            StyledText { role: "reportKicker"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName }
            StyledText { objectName: "groupLedgerName"; role: screen.purchase ? "reportTitle" : "reportSection"; width: parent.width
                         wrapMode: Text.WordWrap; text: viewState.groupName }
            Button {
                objectName: "groupLedgerPeriod"
                flat: true
                enabled: !viewState.firstLoading && !viewState.loadingMore
                width: Math.min(implicitWidth, parent.width)
                contentItem: StyledText { role: screen.purchase ? "reportAction" : "reportBody"; text: viewState.periodLine
                                          wrapMode: Text.WordWrap; color: screen.purchase ? OnbPalette.accent : AppColors.brandInk }
                onClicked: viewState.changePeriod()
            }
            BusyIndicator { visible: viewState.firstLoading; running: visible; anchors.horizontalCenter: parent.horizontalCenter }
            Column {
                width: parent.width
                spacing: 8
                visible: viewState.failed
                VText { objectName: "groupLedgerFailure"; width: parent.width; wrapMode: Text.WordWrap
                        text: "Refresh this ledger and try again."; font.pixelSize: 14 * screen.s }
                Button { objectName: "groupLedgerRetry"; text: "Retry"; onClicked: viewState.retry() }
            }
            Column {
                width: parent.width
                spacing: 8
                visible: !viewState.failed && !viewState.firstLoading
                Repeater {
                    model: screen.purchase ? [] : [["Credits", viewState.creditText], ["Debits", viewState.debitText],
                                                   ["Net movement", viewState.netText]]
                    delegate: LedgerMovementPair {
                        required property var modelData
                        objectName: "groupLedgerTotal-" + modelData[0]
                        width: body.width
                        lead: StyledText { role: "caption"; tint: OnbPalette.reportSupport; size: 14; text: modelData[0] }
                        figure: QbExactAmount { width: Math.min(implicitWidth, body.width); wrap: true; text: modelData[1]
                                                align: Text.AlignRight }
                    }
                }
                StyledText { objectName: "groupLedgerCount"; visible: screen.purchase; role: "reportBody"; text: viewState.countLine }
                Rectangle {
                    width: parent.width
                    height: rows.implicitHeight + (screen.purchase ? 16 : 0)
                    radius: screen.purchase ? 12 : 0
                    color: "transparent"
                    border.width: screen.purchase ? 1 : 0
                    border.color: OnbPalette.border
                    Column {
                        id: rows
                        x: screen.purchase ? 12 : 0
                        y: screen.purchase ? 8 : 0
                        width: parent.width - 2 * x
                        VText { objectName: "groupLedgerEmpty"; visible: viewState.rows.count === 0; text: "No entries in this period."
                                font.pixelSize: 14 * screen.s; color: AppColors.textSecondary; height: implicitHeight + 16 }
                        Repeater {
                            model: viewState.rows
                            delegate: Column {
                                id: entryRow
                                required property string voucherGuid
                                required property var names
                                required property string voucherDate
                                required property string amount
                                required property string voucherType
                                required property string voucherNumber
                                width: rows.width
                                LedgerMovementEntry {
                                    objectName: "groupLedgerRow-" + entryRow.voucherGuid
                                    width: parent.width
                                    entry: ({ counter_ledger_names: entryRow.names, voucher_date: entryRow.voucherDate,
                                              amount: entryRow.amount, voucher_type: entryRow.voucherType,
                                              voucher_number: entryRow.voucherNumber })
                                    onTap: viewState.rowsInert ? null : function() { viewState.openVoucherTapped(entryRow.voucherGuid) }
                                }
                                Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
                            }
                        }
                    }
                }
                Button { objectName: "groupLedgerMore"; visible: viewState.showsMore || viewState.loadingMore
                         enabled: !viewState.loadingMore && !viewState.opening; text: viewState.moreText
                         onClicked: viewState.loadMoreTapped() }
            }
        }
    }
}
