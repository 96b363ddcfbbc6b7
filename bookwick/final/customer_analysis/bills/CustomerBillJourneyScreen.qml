pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerBills
import Velmora.Final.Shared

// One bill's journey opened by its invoice key: a plain page while the bill is read and checked, or when it
// cannot be trusted; the bill journey page once it is verified.
//   companyGuid, companyName, ledgerGuid, customerName, fromDate, toDate, invoiceKey, voucherGuid, rpc / call /
//   api, onOriginalVoucher.
Rectangle {
    id: screen
    objectName: "customerBillJourneyScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string customerName
    property string fromDate
    property string toDate
    property var invoiceKey
    property var voucherGuid
    property var rpc
    property var call
    property var api
    property var onOriginalVoucher
    readonly property var ctx: AppTypography.context
    color: AppColors.page

    CustomerBillJourneyScreenState { id: viewState }
    Component.onCompleted: {
        const p = { companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid, customerName: customerName,
                    fromDate: fromDate, toDate: toDate, voucherGuid: voucherGuid, rpc: rpc, call: call, api: api,
                    onOriginalVoucher: onOriginalVoucher }
        if (invoiceKey !== undefined && invoiceKey !== null) p.invoiceKey = invoiceKey
        viewState.open(p)
    }
    Component.onDestruction: viewState.setShown(false)

    // The report frame: the bar while the bill is read or refused; the verified journey takes the whole page.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        barShown: !viewState.verified
        barItem: PageBar { look: QbLooks.bar; title: "Bill Journey"; titleName: "customerBillJourneyTitle" }
        inlineStates: true

        BoundLoader {
            anchors.fill: parent
            active: viewState.verified
            sourceComponent: BillJourneyScreen {
                readonly property var p: viewState.journey
                bill: p.bill
                companyName: p.companyName
                asOn: p.asOn
                voucherOpener: p.voucherOpener
                rpc: p.rpc
            }
        }

        Column {
            visible: !viewState.verified
            x: 16
            y: 16
            width: Math.min(screen.width, 720) - 32
            spacing: 10
            VText {
                width: parent.width
                text: viewState.companyName
                wrapMode: Text.Wrap
                font: AppTypography.reportBody(screen.ctx).font
                color: AppColors.ink
            }
            VText {
                width: parent.width
                text: viewState.customerName
                wrapMode: Text.Wrap
                font: AppTypography.reportTitle(screen.ctx).font
                color: AppColors.ink
            }
            VText {
                width: parent.width
                text: viewState.asOnLine
                wrapMode: Text.Wrap
                font: AppTypography.reportBody(screen.ctx).font
                color: AppColors.reportSupport
            }
            BusyIndicator {
                objectName: "customer-bill-journey-loading"
                visible: viewState.loadingBill
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }
            VText {
                objectName: "customer-bill-journey-failed"
                visible: !viewState.loadingBill
                width: parent.width
                text: "This bill journey could not be verified."
                wrapMode: Text.Wrap
                font: AppTypography.reportBody(screen.ctx).font
                color: AppColors.ink
            }
            RetryAction {
                objectName: "customer-bill-journey-retry"
                visible: viewState.canRetry
                look: FinalLooks.retryBox
                onRetried: viewState.retry()
            }
            VButton {
                role: VButton.Secondary; look: FinalLooks.boxAction
                width: Math.min(implicitWidth, parent.width); wrap: true
                objectName: "customer-bill-journey-original"
                visible: !viewState.loadingBill && viewState.hasOriginalVoucher
                text: "Open original voucher ↗"
                onTapped: viewState.openOriginalVoucher()
            }
        }
    }
}
