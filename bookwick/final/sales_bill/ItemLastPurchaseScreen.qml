pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.SalesBill

// An item's latest Purchase bill or bills on or before a day. The state reads and words it; this lays it out.
//   companyGuid, companyName, itemGuid, itemLabel, asOnYmd, wording, call / api: as the router sends them.
AnswerPage {
    id: screen
    objectName: "itemLastPurchaseScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemLabel
    property string asOnYmd
    property string wording
    property bool chooseSupplier: true
    property var call: undefined
    property var api: undefined
    title: "Latest item purchase"
    bodyName: "itemLastPurchaseBody"

    ItemLastPurchaseScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid,
                                            itemLabel: itemLabel, asOnYmd: asOnYmd, wording: wording, call: call, api: api })
    Component.onDestruction: viewState.setShown(false)

    AnswerLine { text: viewState.companyName; style: AppTypography.reportName(AppTypography.context) }
    AnswerLine { objectName: "itemLastPurchaseQuestion"; text: viewState.question; style: AppTypography.reportTitle(AppTypography.context) }
    AnswerLine { objectName: "itemLastPurchaseItem"; text: viewState.itemName }
    AnswerControl {
        label: viewState.asOnLine
        labelName: "item-last-purchase-as-on"
        buttonName: "item-last-purchase-change-date"
        onTapped: viewState.changeDate()
    }
    AnswerControl {
        glyph: "receipt"
        label: viewState.supplierLabel
        labelName: "item-last-purchase-supplier"
        buttonLabel: viewState.chooseLabel
        buttonName: "item-last-purchase-choose-supplier"
        clearable: viewState.supplierSet
        clearTip: "Any supplier"
        clearName: "item-last-purchase-clear-supplier"
        onTapped: viewState.chooseSupplier()
        onCleared: viewState.anySupplier()
    }
    AnswerProgress { objectName: "itemLastPurchaseReading"; visible: viewState.answer === ItemLastPurchaseScreenState.Reading }
    AnswerNote {
        visible: viewState.answer === ItemLastPurchaseScreenState.Failed || viewState.answer === ItemLastPurchaseScreenState.Zero
        messageName: "item-last-purchase-note"
        buttonName: viewState.noteRetries ? "item-last-purchase-try-again" : "item-last-purchase-any-supplier"
        text: viewState.noteText
        buttonLabel: viewState.noteButton
        retry: viewState.noteRetries
        onTapped: viewState.noteAction()
    }
    OnbCard {
        objectName: "itemLastPurchaseAnswer"
        visible: viewState.answer === ItemLastPurchaseScreenState.Available
        width: parent.width
        Column {
            width: parent.width
            spacing: 6
            Rectangle { width: 42; height: 4; radius: 2; color: AppColors.base(OnbKit.Expense) }
            AnswerLine { text: "LATEST BUYING RATE"; style: AppTypography.reportKicker(AppTypography.context) }
            AnswerLine {
                objectName: "item-last-purchase-hero"
                text: viewState.hero
                style: viewState.heroLarge ? AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                                           : AppTypography.reportSection(AppTypography.context)
            }
            AnswerLine { objectName: "item-last-purchase-under-hero"; text: viewState.underHero }
            AnswerLine { objectName: "item-last-purchase-before"; visible: text !== ""; text: viewState.beforeLine }
            AnswerLine { objectName: "item-last-purchase-own-branch"; visible: text !== ""; text: viewState.ownBranchLine }
            AnswerLine { text: "Rate = item amount before GST ÷ Actual Quantity."; style: AppTypography.caption(AppTypography.context) }
        }
    }
    Repeater {
        model: viewState.answer === ItemLastPurchaseScreenState.Available ? viewState.cards : null
        delegate: OnbCard {
            id: card
            required property string key
            required property string number
            required property string supplier
            required property string dateLine
            required property string figures
            objectName: "item-last-purchase-card-" + key
            padding: 0
            width: parent ? parent.width : 0
            Column {
                width: parent.width
                Column {
                    x: 16; width: parent.width - 32
                    topPadding: 14; bottomPadding: 14; spacing: 6
                    AnswerLine { objectName: "item-last-purchase-number-" + card.key; text: card.number; style: AppTypography.reportSection(AppTypography.context) }
                    AnswerLine { text: card.supplier; style: AppTypography.reportName(AppTypography.context) }
                    AnswerLine { text: card.dateLine }
                    AnswerLine { objectName: "item-last-purchase-figures-" + card.key; text: card.figures }
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                AnswerFooter { objectName: "open-item-last-purchase-" + card.key; label: "Open Purchase voucher"; onTapped: viewState.openBill(card.key) }
            }
        }
    }
}
