pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerQuestions

// Has this customer stopped buying and paying old bills: the closing, the last sale and receipt, the latest
// company entry, and the unpaid bills with "Load more bills".
//   companyGuid, companyName, ledgerGuid, customer, asOnYmd, call / api: as the router sends them.
Rectangle {
    id: screen
    objectName: "customerBuyingPaymentsScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string customer
    property string customerName
    property string asOnYmd
    property var call: undefined
    property var api: undefined
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    readonly property bool wideBills: bodyWidth >= 320 && AppTypography.scale <= 1.3
    color: AppColors.page

    CustomerBuyingPaymentsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            customer: customer, customerName: customerName, asOnYmd: asOnYmd,
                                            call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    ListModel {
        id: barActions
        ListElement { name: "buying-payments-about"; label: "About this answer"; kind: "info" }
    }
    component Line: VText {
        property var style: AppTypography.reportBody(screen.ctx)
        width: parent ? parent.width : 0
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }
    component ActivityRow: Item {
        id: activity
        property string glyph
        property string label
        property string value
        property string caption
        property bool tappable
        signal tapped()
        width: parent ? parent.width : 0
        height: texts.height + 20
        QbGlyph { id: icon; kind: activity.glyph; width: 20; height: 20; y: 12 }
        Column {
            id: texts
            x: icon.width + 12
            y: 10
            width: parent.width - x - 24
            spacing: 2
            Line { text: activity.label }
            Line { text: activity.value; style: AppTypography.reportSection(screen.ctx) }
            Line { text: activity.caption }
        }
        QbGlyph { visible: activity.tappable; kind: "open"; width: 16; height: 16; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
        VTapArea { enabled: activity.tappable; Accessible.name: activity.label; onTapped: activity.tapped() }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: "Buying & payments"
            titleName: "buyingPaymentsTitle"
            actions: barActions
            onTriggered: viewState.about()
        }
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        emptyShown: false
        loadingContent: BusyIndicator {
            objectName: "buyingPaymentsLoading"
            anchors.centerIn: parent
            running: visible
            visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
        }
        failedContent: OnbTextAction {
            objectName: "buyingPaymentsRetry"
            anchors.centerIn: parent
            label: "Could not load this answer. Retry"
            onTapped: viewState.retry()
        }

        Flickable {
            objectName: "buyingPaymentsBody"
            anchors.fill: parent
            contentHeight: column.height + 32
            clip: true
            Column {
                id: column
                width: screen.bodyWidth
                x: (screen.width - width) / 2
                y: 16
                spacing: 10
                Line { objectName: "buyingPaymentsCompany"; text: viewState.companyName }
                Line { objectName: "buyingPaymentsCustomer"; text: viewState.customerName; style: AppTypography.reportName(screen.ctx) }
                Item {
                    width: parent.width
                    height: Math.max(asOn.implicitHeight, change.implicitHeight)
                    Line {
                        id: asOn
                        objectName: "buyingPaymentsAsOn"
                        width: parent.width - change.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewState.asOnLine
                    }
                    OnbTextAction {
                        id: change
                        objectName: "buyingPaymentsChange"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        label: "Change"
                        onTapped: viewState.changeDate()
                    }
                }
                Line { objectName: "buyingPaymentsUnavailable"; visible: viewState.unavailable; text: viewState.unavailableText }
                Column {
                    visible: !viewState.unavailable
                    width: parent.width
                    spacing: 10
                    Line {
                        text: "Has this customer stopped buying and paying old bills?"
                        style: AppTypography.reportTitle(screen.ctx)
                    }
                    Column {
                        objectName: "buyingPaymentsClosing"
                        width: parent.width
                        spacing: 4
                        Line {
                            objectName: "buyingPaymentsClosingLabel"
                            text: viewState.closingLabel
                            style: viewState.closingShown ? AppTypography.reportBody(screen.ctx) : AppTypography.reportSection(screen.ctx)
                        }
                        Line {
                            visible: viewState.closingShown
                            text: viewState.closingCompact
                            style: AppTypography.reportHero(screen.ctx, QbKit.heroSize(screen.width))
                        }
                        QbExactAmount { objectName: "buyingPaymentsClosingExact"; visible: viewState.closingShown; text: viewState.closingExact }
                        Line { visible: viewState.closingShown; text: "Ledger closing balance · Including GST" }
                        Line { visible: !viewState.closingShown; text: "The ledger closing could not be verified." }
                    }
                    OnbCard {
                        padding: 0
                        Column {
                            x: 16
                            width: parent.width - 32
                            ActivityRow {
                                objectName: "buyingPaymentsSale"
                                glyph: "receipt"; label: "Last sale"
                                value: viewState.saleValue; caption: viewState.saleCaption; tappable: viewState.saleTappable
                                onTapped: viewState.openSale()
                            }
                            Rectangle { width: parent.width; height: 1; color: AppColors.border }
                            ActivityRow {
                                objectName: "buyingPaymentsReceipt"
                                glyph: "calendar"; label: "Last payment received"
                                value: viewState.receiptValue; caption: viewState.receiptCaption; tappable: viewState.receiptTappable
                                onTapped: viewState.openReceipt()
                            }
                        }
                    }
                    Line { objectName: "buyingPaymentsLatest"; text: viewState.latestEntryLine; style: AppTypography.caption(screen.ctx) }
                    Line { text: "Bills still unpaid"; style: AppTypography.reportSection(screen.ctx) }
                    Line { text: "Open a bill to see its payments and due date" }
                    Line { objectName: "buyingPaymentsBillsText"; visible: text !== ""; text: viewState.billsText }
                    OnbCard {
                        objectName: "buyingPaymentsBills"
                        visible: viewState.billsText === ""
                        padding: 0
                        Column {
                            width: parent.width
                            Repeater {
                                model: viewState.bills
                                delegate: Item {
                                    id: bill
                                    required property int index
                                    required property string key
                                    required property string date
                                    required property string number
                                    required property string amount
                                    objectName: "buying-bill-" + index
                                    width: parent.width
                                    height: billColumn.height + 20
                                    Rectangle { visible: bill.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                    Column {
                                        id: billColumn
                                        x: 16; y: 10
                                        width: parent.width - 32 - 20
                                        spacing: 2
                                        Line { text: bill.date }
                                        Item {
                                            width: parent.width
                                            height: screen.wideBills ? Math.max(billNumber.implicitHeight, billAmount.implicitHeight)
                                                                     : billNumber.implicitHeight + 2 + billAmount.implicitHeight
                                            VText {
                                                id: billNumber
                                                width: screen.wideBills ? parent.width - billAmount.implicitWidth - 8 : parent.width
                                                readonly property var style: AppTypography.reportName(screen.ctx)
                                                text: bill.number
                                                font: style.font; color: style.color; wrapMode: Text.Wrap
                                            }
                                            FittedAmount {
                                                id: billAmount
                                                maxWidth: parent.width
                                                anchors.right: parent.right
                                                y: screen.wideBills ? 0 : billNumber.implicitHeight + 2
                                                prominent: true
                                                text: bill.amount
                                            }
                                        }
                                        Line { text: "Open bill · Including GST"; style: AppTypography.caption(screen.ctx) }
                                    }
                                    QbGlyph { kind: "open"; width: 16; height: 16; anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter }
                                    VTapArea { Accessible.name: bill.number; onTapped: viewState.openBill(bill.key) }
                                }
                            }
                        }
                    }
                    BusyIndicator {
                        objectName: "buyingPaymentsMoreLoading"
                        visible: viewState.loadingMore
                        running: visible
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    OnbTextAction {
                        objectName: "buyingPaymentsMore"
                        visible: viewState.moreLabel !== ""
                        label: viewState.moreLabel
                        onTapped: viewState.loadMore()
                    }
                }
            }
        }
    }
}
