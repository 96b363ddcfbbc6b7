pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerAnalysis

// The bills behind a figure, inside the report: the embedded month rhythm or a capped list of bills.
//   evidence: a SalesInlineEvidenceState.
Column {
    id: root
    property var evidence: null
    readonly property int bodyKind: evidence ? evidence.body : SalesInlineEvidenceState.Reading
    width: parent ? parent.width : 0
    spacing: 6

    Connections {
        target: root.evidence
        function onPushRequested(rows) { Navigator.open(ScreenIds.customerSupportingRows, { rows: rows }) }
        function onSnack(text) { MessageHelper.error(text) }
    }

    Column {
        visible: root.bodyKind === SalesInlineEvidenceState.Failed
        width: parent.width
        padding: 16
        spacing: 12
        StyledText { objectName: "sales-inline-failed"; width: parent.width - 32; role: "reportBody"; wrapMode: Text.Wrap; text: "These bills could not be read." }
        RetryAction { objectName: "sales-inline-try-again"; readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
                      font: look.font; color: look.color; padding: 4; height: Math.max(44, implicitHeight - 4); onRetried: root.evidence.read() }
    }
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: root.bodyKind === SalesInlineEvidenceState.Reading
        visible: running
    }
    MonthRhythmView {
        visible: root.bodyKind === SalesInlineEvidenceState.Month
        width: parent.width
        height: visible ? implicitHeight : 0
        embedded: true
        rhythm: visible ? root.evidence.month : null
    }
    Column {
        visible: root.bodyKind === SalesInlineEvidenceState.Bills
        width: parent.width
        spacing: 6
        AnalysisLink {
            objectName: "sales-inline-back-to-month"
            visible: root.evidence && root.evidence.showBills
            text: "Back to month details"
            onClicked: root.evidence.backToMonth()
        }
        Repeater {
            model: root.evidence ? root.evidence.summary : []
            delegate: StyledText { required property string modelData; width: root.width; role: "reportBody"; wrapMode: Text.Wrap; text: modelData }
        }
        Flow {
            width: parent.width
            spacing: 18
            Repeater {
                model: root.evidence ? root.evidence.metrics : []
                delegate: Column {
                    id: metricDelegate
                    required property var row
                    Accessible.name: row.label + ", " + row.valueText
                    StyledText { role: "reportBody"; text: metricDelegate.row.label }
                    StyledText { role: "reportMetric"; text: metricDelegate.row.valueText }
                }
            }
        }
        StyledText {
            objectName: "sales-inline-empty"
            visible: text !== ""
            width: parent.width
            role: "reportBody"; wrapMode: Text.Wrap
            text: root.evidence ? root.evidence.emptyText : ""
        }
        Repeater {
            model: root.evidence ? root.evidence.bills : []
            delegate: Column {
                id: billDelegate
                required property var row
                objectName: "sales-inline-bill-" + row.index
                width: root.width
                spacing: 2
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                StyledText { role: "reportBody"; text: billDelegate.row.date }
                StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: billDelegate.row.title }
                StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: billDelegate.row.reference }
                StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: billDelegate.row.narration }
                CustomerLedgerMoney { amount: billDelegate.row.amountValue; signedAmount: true }
                StyledText { role: "reportBody"; text: "Net Sales · excluding GST" }
                AnalysisLink {
                    objectName: billDelegate.row.key
                    active: billDelegate.row.enabled
                    text: "Open original bill"
                    onClicked: root.evidence.openBill(billDelegate.row.index)
                }
            }
        }
        AnalysisLink {
            objectName: "sales-inline-more"
            visible: root.evidence && root.evidence.moreShown
            text: "Show more bills"
            onClicked: root.evidence.showMore()
        }
    }
}
