pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.SalesBill

// The bills behind one figure of the item sales summary, newest first, each opening its bill.
//   billsTitle, subtitle, companyName, companyGuid, itemGuid, itemName, toYmd, rowsJson, buyerJson, call / api.
AnswerPage {
    id: screen
    objectName: "itemSalesBillsScreen"
    property alias screenState: viewState
    property string billsTitle
    property string subtitle
    property string companyName
    property string companyGuid
    property string itemGuid
    property string itemName
    property string toYmd
    property string rowsJson
    property string buyerJson
    property var call: undefined
    property var api: undefined
    bodyName: "itemSalesBillsBody"

    ItemSalesBillsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    title: "Bills"
    Component.onCompleted: {
        viewState.open({ title: billsTitle, subtitle: subtitle, companyName: companyName, companyGuid: companyGuid,
                         itemGuid: itemGuid, itemName: itemName, toYmd: toYmd, rowsJson: rowsJson, buyerJson: buyerJson,
                         call: call, api: api })
    }
    Component.onDestruction: viewState.setShown(false)

    AnswerLine { text: viewState.companyName; style: AppTypography.reportName(AppTypography.context) }
    AnswerLine { objectName: "itemSalesBillsTitle"; text: viewState.title; style: AppTypography.reportTitle(AppTypography.context) }
    AnswerLine { objectName: "itemSalesBillsSubtitle"; text: viewState.subtitleLine }
    OnbTextAction {
        objectName: "item-sales-bills-latest"
        visible: viewState.hasLatestSale
        label: "Latest sale of this item to this buyer"
        onTapped: viewState.latestSale()
    }
    QbListCard {
        objectName: "itemSalesBillsList"
        width: parent.width
        title: "Newest first"
        Repeater {
            model: viewState.bills
            delegate: Item {
                id: bill
                required property string key
                required property string name
                required property string caption
                required property string amount
                objectName: "item-sales-bill-" + key.split("#")[0]
                width: parent ? parent.width : 0
                height: billText.height + 20
                Column {
                    id: billText
                    x: 16; y: 10
                    width: parent.width - 32 - billAmount.implicitWidth - 28
                    AnswerLine { text: bill.name; style: AppTypography.reportName(AppTypography.context) }
                    AnswerLine { visible: text !== ""; text: bill.caption; style: AppTypography.caption(AppTypography.context) }
                }
                VText {
                    id: billAmount
                    anchors.right: parent.right; anchors.rightMargin: 36
                    anchors.verticalCenter: parent.verticalCenter
                    readonly property var style: AppTypography.reportExact(AppTypography.context)
                    text: bill.amount
                    font: style.font; color: style.color
                }
                QbGlyph { kind: "open"; width: 14; height: 14; anchors.right: parent.right; anchors.rightMargin: 14; anchors.verticalCenter: parent.verticalCenter }
                VTapArea { Accessible.name: bill.name; onTapped: viewState.openBill(bill.key) }
            }
        }
    }
}
