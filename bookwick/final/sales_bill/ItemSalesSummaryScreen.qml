pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.SalesBill

// How one item sold over a period, net of Credit Notes. The state reads and words it; this lays it out.
//   companyGuid, companyName, itemGuid, itemLabel, fromYmd, toYmd, call / api: as the router sends them.
AnswerPage {
    id: screen
    objectName: "itemSalesSummaryScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemLabel
    property string fromYmd
    property string toYmd
    property var call: undefined
    property var api: undefined
    title: "Item sales"
    bodyName: "itemSalesSummaryBody"

    ItemSalesSummaryScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid,
                                            itemLabel: itemLabel, fromYmd: fromYmd, toYmd: toYmd, call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    AnswerLine { text: viewState.companyName; style: AppTypography.reportName(AppTypography.context) }
    AnswerLine { objectName: "itemSalesSummaryItem"; text: viewState.itemName; style: AppTypography.reportTitle(AppTypography.context) }
    FinalDateControl {
        objectName: "item-sales-summary-date-control"
        width: parent.width
        rangeKey: "final-date-applied"
        showShortcuts: true
        selection: viewState.periodSelection
        onPeriodChosen: (period) => viewState.applyPeriod(period)
        Component.onCompleted: viewState.attachPeriodControl(controlState)
    }
    AnswerProgress { objectName: "itemSalesSummaryReading"; visible: viewState.answer === ItemSalesSummaryScreenState.Reading }
    AnswerNote {
        visible: viewState.answer === ItemSalesSummaryScreenState.Failed
        messageName: "item-sales-summary-failed"
        buttonName: "item-sales-summary-try-again"
        text: viewState.errorText
        retry: true
        onTapped: viewState.retry()
    }
    OnbCard {
        objectName: "itemSalesSummaryNoSales"
        visible: viewState.answer === ItemSalesSummaryScreenState.Zero
        width: parent.width
        Column {
            width: parent.width
            spacing: 8
            AnswerLine { text: "NO SALES IN THESE DATES"; style: AppTypography.reportKicker(AppTypography.context) }
            AnswerLine { objectName: "item-sales-summary-none"; text: viewState.noSalesLine; style: AppTypography.reportName(AppTypography.context) }
            AnswerProgress { visible: viewState.lastSaleReading }
            AnswerLine { objectName: "item-sales-summary-last-sale"; visible: !viewState.lastSaleReading; text: viewState.lastSaleLine }
            Flow {
                width: parent.width
                spacing: 16
                OnbTextAction { objectName: "item-sales-summary-last-fy"; visible: viewState.showLastFy; label: "See last FY"; onTapped: viewState.openQuick("lastfy") }
                OnbTextAction { objectName: "item-sales-summary-last-12"; visible: viewState.showLastTwelve; label: "See last 12 full months"; onTapped: viewState.openQuick("c12") }
            }
        }
    }
    AnswerLine {
        objectName: "item-sales-summary-coverage"
        visible: viewState.answer === ItemSalesSummaryScreenState.Available && text !== ""
        text: viewState.coverageLine
        style: AppTypography.reportName(AppTypography.context)
    }
    OnbCard {
        objectName: "itemSalesSummaryTotals"
        visible: viewState.answer === ItemSalesSummaryScreenState.Available
        width: parent.width
        Column {
            width: parent.width
            spacing: 6
            Rectangle { width: 42; height: 4; radius: 2; color: AppColors.base(OnbKit.Income) }
            AnswerLine { text: "SOLD, NET OF RETURNS"; style: AppTypography.reportKicker(AppTypography.context) }
            AnswerLine { objectName: "item-sales-summary-net"; text: viewState.netValue; style: AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width)) }
            AnswerLine { objectName: "item-sales-summary-quantity"; visible: text !== ""; text: viewState.netQuantity; style: AppTypography.reportSection(AppTypography.context) }
            AnswerLine { objectName: "item-sales-summary-bills"; text: viewState.billsLine }
            Rectangle { visible: viewState.splitRows.count > 0; width: parent.width; height: 1; color: AppColors.border }
            Repeater {
                model: viewState.splitRows
                delegate: Item {
                    id: split
                    required property string key
                    required property string label
                    required property string amount
                    required property string quantity
                    required property bool tappable
                    objectName: "item-sales-summary-" + key
                    width: parent ? parent.width : 0
                    height: Math.max(splitLabel.implicitHeight, figures.height) + 8
                    VText {
                        id: splitLabel
                        width: parent.width * 0.55
                        y: 4
                        readonly property var style: AppTypography.reportBody(AppTypography.context)
                        text: split.label
                        font: style.font; color: split.tappable ? AppColors.accent : style.color; wrapMode: Text.Wrap
                    }
                    Column {
                        id: figures
                        y: 4
                        anchors.right: parent.right
                        width: parent.width * 0.45 - 8
                        AnswerLine { text: split.amount; horizontalAlignment: Text.AlignRight; style: AppTypography.reportName(AppTypography.context) }
                        AnswerLine { visible: split.quantity !== ""; text: split.quantity; horizontalAlignment: Text.AlignRight }
                    }
                    VTapArea { visible: split.tappable; enabled: split.tappable; Accessible.name: split.label; onTapped: viewState.openSplit(split.key) }
                }
            }
            AnswerLine { objectName: "item-sales-summary-own-branch"; visible: text !== ""; text: viewState.ownBranchLine }
            AnswerLine { objectName: "item-sales-summary-missing"; visible: text !== ""; text: viewState.missingLine }
            AnswerLine { text: "Item amount before GST. Returns are Credit Notes."; style: AppTypography.caption(AppTypography.context) }
        }
    }
    QbListCard {
        objectName: "itemSalesSummaryMonths"
        visible: viewState.answer === ItemSalesSummaryScreenState.Available && viewState.months.count >= 2
        width: parent.width
        title: "Month by month"
        Repeater {
            model: viewState.months
            delegate: Item {
                id: month
                required property string key
                required property string label
                required property string amount
                required property real labelWidth
                required property real value
                objectName: "item-sales-summary-month-" + key
                width: parent ? parent.width : 0
                height: Math.max(monthLabel.implicitHeight, monthAmount.implicitHeight) + 20
                VText {
                    id: monthLabel
                    x: 16; width: month.labelWidth
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property var style: AppTypography.reportBody(AppTypography.context)
                    text: month.label
                    font: style.font; color: style.color; elide: Text.ElideRight
                }
                Item {
                    id: track
                    x: monthLabel.x + monthLabel.width + 8
                    width: parent.width - x - monthAmount.implicitWidth - 24
                    height: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        objectName: "item-sales-summary-bar-" + month.key
                        width: viewState.barLength(track.width, month.value)
                        visible: width > 0
                        height: 8; radius: 4
                        color: AppColors.base(OnbKit.Income)
                    }
                }
                VText {
                    id: monthAmount
                    anchors.right: parent.right; anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property var style: AppTypography.reportExact(AppTypography.context)
                    text: month.amount
                    font: style.font; color: style.color
                }
                VTapArea { Accessible.name: month.label; onTapped: viewState.openMonth(month.key) }
            }
        }
        footer: AnswerLine {
            x: 16
            width: parent ? parent.width - 32 : 0
            topPadding: 8; bottomPadding: 8
            text: "Net of returns. Months with no bill are not listed. Tap a month for its bills."
            style: AppTypography.caption(AppTypography.context)
        }
    }
    QbListCard {
        objectName: "itemSalesSummaryBuyers"
        visible: viewState.answer === ItemSalesSummaryScreenState.Available && viewState.buyers.count > 0
        width: parent.width
        title: viewState.buyersTitle
        Repeater {
            model: viewState.buyers
            delegate: PartyRow { keyPrefix: "item-sales-summary-customer-"; onTapped: viewState.openBuyer(key) }
        }
    }
    QbListCard {
        objectName: "itemSalesSummaryReturners"
        visible: viewState.answer === ItemSalesSummaryScreenState.Available && viewState.returners.count > 0
        width: parent.width
        title: "Credit Notes, by party"
        Repeater {
            model: viewState.returners
            delegate: PartyRow { keyPrefix: "item-sales-summary-returner-"; onTapped: viewState.openReturner(key) }
        }
    }

    component PartyRow: Item {
        id: party
        required property string key
        required property string name
        required property string detail
        required property string amount
        property string keyPrefix
        signal tapped()
        objectName: keyPrefix + key
        width: parent ? parent.width : 0
        height: partyText.height + 20
        Column {
            id: partyText
            x: 16; y: 10
            width: parent.width - 32 - partyAmount.implicitWidth - 28
            AnswerLine { text: party.name; style: AppTypography.reportName(AppTypography.context) }
            AnswerLine { text: party.detail; style: AppTypography.caption(AppTypography.context) }
        }
        VText {
            id: partyAmount
            anchors.right: parent.right; anchors.rightMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            readonly property var style: AppTypography.reportExact(AppTypography.context)
            text: party.amount
            font: style.font; color: style.color
        }
        QbGlyph { kind: "open"; width: 14; height: 14; anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter }
        VTapArea { Accessible.name: party.name; onTapped: party.tapped() }
    }
}
