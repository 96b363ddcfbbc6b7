pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// S5 opened in share mode: the customer's Sales and the company's total Sales in both periods as two money
// charts, the notes on each share and, folded, how the share is calculated.
//   page: the CustomerAnalysisPageState.
Column {
    id: root
    property var page: null
    readonly property alias drillState: drill
    readonly property var view: drill.drill
    objectName: "velmora-sales-share-drill"
    width: parent ? parent.width : 0
    spacing: 12

    VelmoraSalesShareDrillState { id: drill; page: root.page }

    StyledText { objectName: "velmora-share-title"; width: root.width; role: "reportTitle"; wrapMode: Text.Wrap; text: root.view.title || "" }
    FinalComparisonDateControl {
        objectName: "velmora-share-dates"
        visible: root.page !== null && root.page.reportDatesMain.fromYmd !== undefined
        width: root.width
        compare: true
        selection: root.page ? root.page.reportDatesMain : ({})
        comparison: root.page ? root.page.reportDatesComparison : ({})
        onMainChosen: (period) => root.page.applyReportMain(period)
        onComparisonChosen: (period) => root.page.applyReportComparison(period)
    }
    StyledText { visible: text !== ""; width: root.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.view.basisLabel || "" }
    ProgressBar {
        objectName: "velmora-share-loading"
        visible: drill.busy
        indeterminate: true
        width: root.width
    }
    Column {
        objectName: "velmora-share-error"
        visible: drill.errorText !== ""
        width: root.width
        spacing: 8
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: drill.errorText }
        // As tall as its words, in the reports' action style.
        RetryAction {
            objectName: "velmora-share-try-again"
            readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
            font: look.font; color: look.color
            padding: 0; minHeight: 0; height: implicitHeight - 16
            onRetried: drill.retry()
        }
    }
    StyledText {
        objectName: "velmora-share-summary"
        visible: root.view.charted !== true && text !== ""
        width: root.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.view.summary || ""
    }
    ShareChart { visible: root.view.charted === true; objectName: "velmora-share-customer"; title: "Customer Sales"; bars: root.view.customerBars || [] }
    ShareChart { visible: root.view.charted === true; objectName: "velmora-share-company"; title: "Total company Sales"; bars: root.view.companyBars || [] }
    StyledText { visible: text !== ""; width: root.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.priorNote || "" }
    StyledText { visible: text !== ""; width: root.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.currentNote || "" }

    // How the share is calculated: folded until tapped, flush with the column.
    Item {
        objectName: "velmora-share-workings"
        width: root.width
        height: Math.max(44, workingsTitle.implicitHeight + 16)
        StyledText {
            id: workingsTitle
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28
            role: "reportAction"; tint: AppColors.accent; wrapMode: Text.Wrap
            text: "How the share is calculated"
        }
        StyledText {
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            role: "reportAction"; tint: AppColors.accent; size: 22
            rotation: drill.workingsOpen ? -90 : 90
            text: "›"
        }
        VTapArea { Accessible.name: "How the share is calculated"; onTapped: drill.workingsOpen = !drill.workingsOpen }
    }
    Column {
        objectName: "velmora-share-workings-body"
        visible: drill.workingsOpen
        width: root.width
        spacing: 8
        Repeater {
            model: root.view.workings || []
            delegate: Column {
                id: workingDelegate
                required property var modelData
                width: root.width
                spacing: 4
                StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: workingDelegate.modelData.label }
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: workingDelegate.modelData.line }
                StyledText { width: parent.width; role: "reportMetric"; wrapMode: Text.Wrap; text: workingDelegate.modelData.share }
            }
        }
        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.calculationInfo || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.workingsSummary || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: root.view.sourceLabel || "" }
    }

    // One money chart: equal columns side by side, each a caption, a figure in the common unit and its bar.
    component ShareChart: Column {
        id: chart
        property string title
        property var bars: []
        width: root.width
        spacing: 8
        StyledText { width: chart.width; role: "title"; size: 16; weight: Font.DemiBold; wrapMode: Text.Wrap; text: chart.title }
        Row {
            visible: chart.bars.length > 0
            width: chart.width
            spacing: 12
            Repeater {
                model: chart.bars
                delegate: Column {
                    id: column
                    required property var modelData
                    width: (chart.width - 12 * Math.max(0, chart.bars.length - 1)) / Math.max(1, chart.bars.length)
                    spacing: 4
                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: column.modelData.label }
                    QbSummaryMoney { width: parent.width; value: column.modelData.value; unit: column.modelData.unit }
                    Item { width: 1; height: 8 }
                    Item {
                        objectName: "velmora-share-bar-area"
                        width: parent.width
                        height: 96
                        clip: true
                        Rectangle { y: Math.max(0, Math.min(column.modelData.zeroY, parent.height - 1)); width: parent.width; height: 1; color: AppColors.border }
                        Rectangle {
                            objectName: "velmora-share-bar-" + column.modelData.key
                            y: column.modelData.top
                            width: 48
                            height: column.modelData.height
                            radius: 4
                            color: AppColors.shade(OnbKit.Income, column.modelData.current ? 0 : 1, 2)
                        }
                    }
                }
            }
        }
    }
}
