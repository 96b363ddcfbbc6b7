pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Stories
import Velmora.Final.CustomerAnalysis

// The bills that made up the overdue amount at one month end, each with its due-date journey and the voucher
// that raised it.
//   customerName, companyName, month, selections, rpc / call / api.
Rectangle {
    id: screen
    objectName: "historicalOverdueBills"
    property alias screenState: bills
    property string customerName
    property string companyName
    property var month: ({})
    property var selections: ({})
    property var rpc
    property var call
    property var api
    readonly property var l: bills.lines
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    color: AppColors.page

    HistoricalOverdueBillsState { id: bills }
    Component.onCompleted: bills.open({ customerName: customerName, companyName: companyName, month: month,
                                        selections: selections, rpc: rpc, call: call, api: api })
    Component.onDestruction: bills.setShown(false)

    PageBar { id: bar; look: QbLooks.bar; title: "Overdue bills"; titleName: "overdue-bills-title" }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: (screen.width - screen.bodyWidth) / 2
            y: 16
            width: screen.bodyWidth
            spacing: 8
            StyledText { width: parent.width; role: "title"; wrapMode: Text.Wrap; text: bills.customerName }
            StyledText { width: parent.width; role: "reportBody"; text: screen.l.asOn || "" }
            StyledText { objectName: "overdue-bills-amount"; width: parent.width; role: "reportHero"; wrapMode: Text.Wrap; text: screen.l.amount || "" }
            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "Unpaid amount at this date; opening a bill shows its original total." }
            StyledText { objectName: "overdue-bills-empty"; visible: text !== ""; width: parent.width; role: "reportBody"; text: screen.l.empty || "" }
            Repeater {
                model: bills.bills
                delegate: Item {
                    id: bill
                    required property var row
                    objectName: row.key
                    width: column.width
                    height: billColumn.implicitHeight + 16
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                    Column {
                        id: billColumn
                        y: 8
                        width: parent.width - 24
                        StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: bill.row.title }
                        StyledText { width: parent.width; role: "caption"; text: bill.row.date }
                        StyledText { role: "reportMetric"; text: bill.row.amount }
                        BillDueDateJourneyLink {
                            journey: bill.row.journey
                            companyName: bills.companyName
                            party: bills.customerName
                            reference: bill.row.reference
                            asOn: bill.row.asOn
                            amount: bill.row.billAmount
                            voucherGuid: bill.row.openable ? bill.row.guid : ""
                            call: bills.route
                        }
                        StyledText { visible: !bill.row.openable; width: parent.width; role: "caption"; text: "Opening reference · no original voucher" }
                    }
                    StyledText { visible: bill.row.openable; anchors.right: parent.right; y: 8; role: "reportName"; tint: AppColors.accent; text: "›" }
                    VTapArea {
                        enabled: bill.row.openable && !bills.opening
                        anchors.fill: billColumn
                        Accessible.name: bill.row.title
                        onTapped: bills.openBill(bill.row.index)
                    }
                }
            }
            AnalysisLink {
                objectName: "overdue-bills-load-more"
                visible: (screen.l.loadMore || "") !== ""
                text: screen.l.loadMore || ""
                onClicked: bills.loadMore()
            }
        }
    }
}
