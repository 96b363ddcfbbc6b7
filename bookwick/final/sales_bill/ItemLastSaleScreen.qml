pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.SalesBill

// An item's latest Sales bill or bills on or before a day. The state reads and words it; this lays it out.
//   companyGuid, companyName, itemGuid, itemLabel, asOnYmd, wording, chooseCustomer, customerGuid,
//   customerName, call / api: as the openers send them.
AnswerPage {
    id: screen
    objectName: "itemLastSaleScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemLabel
    property string asOnYmd
    property string wording
    property bool chooseCustomer: false
    property string customerGuid
    property string customerName
    property var call: undefined
    property var api: undefined
    title: "Latest item sale"
    bodyName: "itemLastSaleBody"

    ItemLastSaleScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid,
                                            itemLabel: itemLabel, asOnYmd: asOnYmd, wording: wording,
                                            chooseCustomer: chooseCustomer, customerGuid: customerGuid,
                                            customerName: customerName, call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    AnswerLine { text: viewState.companyName; style: AppTypography.reportName(AppTypography.context) }
    AnswerLine { objectName: "itemLastSaleQuestion"; text: viewState.question; style: AppTypography.reportTitle(AppTypography.context) }
    AnswerLine { objectName: "itemLastSaleItem"; text: viewState.itemName }
    AnswerControl {
        label: viewState.asOnLine
        labelName: "item-last-sale-as-on"
        buttonName: "item-last-sale-change-date"
        onTapped: viewState.changeDate()
    }
    AnswerControl {
        visible: viewState.hasChooser
        glyph: "search"
        label: viewState.customerLabel
        labelName: "item-last-sale-customer"
        buttonLabel: viewState.chooseLabel
        buttonName: "item-last-sale-choose-customer"
        clearable: viewState.customerSet
        clearTip: "Any customer"
        clearName: "item-last-sale-any-customer"
        onTapped: viewState.chooseCustomer()
        onCleared: viewState.anyCustomer()
    }
    AnswerProgress { objectName: "itemLastSaleReading"; visible: viewState.answer === ItemLastSaleScreenState.Reading }
    AnswerNote {
        visible: viewState.answer === ItemLastSaleScreenState.Failed || viewState.answer === ItemLastSaleScreenState.Unavailable
        messageName: "item-last-sale-unavailable"
        buttonName: viewState.noteRetries ? "item-last-sale-try-again" : "item-last-sale-show-any-customer"
        text: viewState.noteText
        buttonLabel: viewState.noteButton
        retry: viewState.noteRetries
        onTapped: viewState.noteAction()
    }
    AnswerLine {
        objectName: "item-last-sale-more"
        visible: viewState.answer === ItemLastSaleScreenState.Available && text !== ""
        text: viewState.moreLine
    }
    Repeater {
        model: viewState.answer === ItemLastSaleScreenState.Available ? viewState.cards : null
        delegate: OnbCard {
            id: card
            required property string key
            required property string rate
            required property bool rateKnown
            required property string amount
            required property string number
            required property string customer
            required property string dateLine
            objectName: "item-last-sale-card-" + key
            padding: 0
            width: parent ? parent.width : 0
            Column {
                width: parent.width
                Column {
                    x: 16; width: parent.width - 32
                    topPadding: 14; bottomPadding: 14; spacing: 6
                    Rectangle { width: 42; height: 4; radius: 2; color: AppColors.base(OnbKit.Income) }
                    AnswerLine { text: "LATEST SELLING RATE"; style: AppTypography.reportKicker(AppTypography.context) }
                    AnswerLine {
                        objectName: "item-last-sale-rate-" + card.key
                        text: card.rate
                        style: card.rateKnown ? AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                                              : AppTypography.reportSection(AppTypography.context)
                    }
                    AnswerLine { text: card.amount }
                    AnswerLine { text: "Rate = recorded item amount before GST ÷ Actual Quantity." }
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Column {
                    x: 16; width: parent.width - 32
                    topPadding: 14; bottomPadding: 14; spacing: 6
                    AnswerLine { objectName: "item-last-sale-number-" + card.key; text: card.number; style: AppTypography.reportSection(AppTypography.context) }
                    AnswerLine { text: card.customer; style: AppTypography.reportName(AppTypography.context) }
                    AnswerLine { text: card.dateLine }
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                AnswerFooter { objectName: "open-item-last-sale-" + card.key; label: "Open Sales Bill Snapshot"; onTapped: viewState.openBill(card.key) }
            }
        }
    }
    AnswerLine {
        objectName: "item-last-sale-same-day"
        visible: viewState.answer === ItemLastSaleScreenState.Available && text !== ""
        text: viewState.sameDayLine
    }
    AnswerLine {
        objectName: "item-last-sale-own-branch"
        visible: viewState.answer === ItemLastSaleScreenState.Available && text !== ""
        text: viewState.ownBranchLine
    }
    AnswerLine {
        objectName: "itemLastSaleClosing"
        visible: viewState.answer === ItemLastSaleScreenState.Available
        text: viewState.closingLine
    }
}
