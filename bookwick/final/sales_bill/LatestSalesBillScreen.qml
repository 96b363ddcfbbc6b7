pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.SalesBill

// A customer's latest posted Sales bill on or before a day. The state reads and words it; this lays it out.
//   companyGuid, companyName, ledgerGuid, customer, asOnYmd, wording, call / api: as the router sends them.
AnswerPage {
    id: screen
    objectName: "latestSalesBillScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string customer
    property string asOnYmd
    property string wording
    property var call: undefined
    property var api: undefined
    title: "Latest Sales bill"
    bodyName: "latestSalesBillBody"
    actions: ListModel { ListElement { name: "latest-sales-bill-about"; label: "About this answer"; kind: "info" } }
    onAction: viewState.about()

    LatestSalesBillScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            customer: customer, asOnYmd: asOnYmd, wording: wording, call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    AnswerLine { objectName: "latestSalesBillCompany"; text: viewState.companyName; style: AppTypography.reportName(AppTypography.context) }
    AnswerLine { objectName: "latestSalesBillQuestion"; text: viewState.question; style: AppTypography.reportTitle(AppTypography.context) }
    AnswerLine { objectName: "latestSalesBillCustomer"; text: viewState.customerName }
    AnswerControl {
        label: viewState.asOnLine
        labelName: "latest-sales-bill-as-on"
        buttonName: "latest-sales-bill-change-date"
        onTapped: viewState.changeDate()
    }
    AnswerProgress { objectName: "latestSalesBillReading"; visible: viewState.answer === LatestSalesBillScreenState.Reading }
    AnswerNote {
        visible: viewState.answer === LatestSalesBillScreenState.Failed || viewState.answer === LatestSalesBillScreenState.Unavailable
        messageName: "latest-sales-bill-unavailable"
        buttonName: "latest-sales-bill-try-again"
        text: viewState.noteText
        retry: true
        onTapped: viewState.retry()
    }
    OnbCard {
        objectName: "latestSalesBillCard"
        visible: viewState.answer === LatestSalesBillScreenState.Available
        padding: 0
        width: parent.width
        Column {
            width: parent.width
            Column {
                x: 16; width: parent.width - 32
                topPadding: 14; bottomPadding: 14; spacing: 6
                Rectangle { width: 42; height: 4; radius: 2; color: AppColors.base(OnbKit.Income) }
                AnswerLine { text: "LATEST BY BILL DATE"; style: AppTypography.reportKicker(AppTypography.context) }
                QbSummaryMoney { objectName: "latestSalesBillHero"; value: viewState.invoiceNumber; hero: true; showExact: true }
                AnswerLine { text: "Invoice value including GST" ; style: AppTypography.caption(AppTypography.context) }
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Column {
                x: 16; width: parent.width - 32
                topPadding: 14; bottomPadding: 14; spacing: 6
                AnswerLine { objectName: "latestSalesBillNumber"; text: viewState.voucherNumber; style: AppTypography.reportSection(AppTypography.context) }
                AnswerLine { objectName: "latestSalesBillBillCustomer"; text: viewState.billCustomer; style: AppTypography.reportName(AppTypography.context) }
                AnswerLine { objectName: "latestSalesBillDate"; text: viewState.dateLine }
                Rectangle {
                    width: parent.width
                    height: moneyColumn.height + 20
                    radius: 10
                    color: AppColors.fill
                    Column {
                        id: moneyColumn
                        x: 10; y: 10; width: parent.width - 20; spacing: 8
                        Repeater {
                            model: viewState.moneyLines
                            delegate: AnswerMoneyLine {
                                required property var model
                                objectName: "latest-sales-bill-line-" + model.key
                                label: model.label
                                amount: model.amount
                                width: moneyColumn.width
                            }
                        }
                    }
                }
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            AnswerFooter { objectName: "open-latest-sales-bill-snapshot"; label: "Open Sales Bill Snapshot"; onTapped: viewState.openSnapshot() }
        }
    }
    AnswerLine {
        objectName: "latestSalesBillClosing"
        visible: viewState.answer === LatestSalesBillScreenState.Available
        text: viewState.closingLine
    }
}
