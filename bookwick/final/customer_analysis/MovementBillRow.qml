pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerAnalysis

// One bill behind why sales changed: date and period, type and number, its sales (the item's when the
// entries are limited to one item, with its quantities and the whole bill's), reference and narration.
//   billRow; quantityLines (texts); itemScoped; busy (another voucher is opening); signal opened().
Rectangle {
    id: root
    property var billRow: ({})
    property var quantityLines: []
    property bool itemScoped: false
    property bool busy: false
    readonly property var view: ItemReportTexts.movementBill(billRow, itemScoped)
    signal opened()
    objectName: view.key
    width: parent ? parent.width : 0
    height: column.implicitHeight + 24
    radius: 12
    color: AppColors.card
    border.color: AppColors.border
    Column {
        id: column
        x: 12; y: 12
        width: parent.width - 24
        spacing: 4
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.view.dateLine }
        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, amountRow.implicitHeight)
            StyledText { id: titleText; width: parent.width - amountRow.width - 12; role: "reportName"; wrapMode: Text.Wrap; text: root.view.title }
            Row {
                id: amountRow
                anchors.right: parent.right
                spacing: 6
                StyledText { visible: root.view.amountMissing; role: "reportBody"; text: "Sales unavailable" }
                CustomerLedgerMoney { visible: !root.view.amountMissing; amount: root.view.amount; signedAmount: true }
                StyledText { role: "reportName"; tint: AppColors.accent; text: "›" }
            }
        }
        StyledText { visible: root.itemScoped; role: "caption"; text: "Item Sales excluding GST" }
        Repeater {
            model: root.itemScoped ? root.quantityLines : []
            delegate: StyledText { required property string modelData; width: column.width; role: "caption"; wrapMode: Text.Wrap; text: modelData }
        }
        StyledText { visible: root.itemScoped; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.fullBillLine }
        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.reference }
        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; maximumLineCount: 2; elide: Text.ElideRight; text: root.view.narration }
    }
    VTapArea { enabled: !root.busy; Accessible.name: root.view.title; onTapped: root.opened() }
}
