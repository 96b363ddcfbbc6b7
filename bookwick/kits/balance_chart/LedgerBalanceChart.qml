pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.BalanceChart

// The daily closing balance as a step line with its tick labels, the time axis and the picked day's detail.
//   chartState (LedgerBalanceChartState); light (the light report palette whatever the app's theme).
Column {
    id: chart
    objectName: "ledgerBalanceChart"
    property LedgerBalanceChartState chartState
    property bool light: false
    readonly property var ctx: light ? AppTypography.lightContext : AppTypography.context
    readonly property color ink: light ? AppColors.lightReportInk : AppColors.ink
    readonly property color muted: light ? AppColors.lightReportMuted : AppColors.muted
    readonly property color support: light ? AppColors.lightSupport : AppColors.reportSupport
    readonly property color accent: light ? AppColors.brand : AppColors.accent
    readonly property color border: light ? AppColors.lightBorder : AppColors.border
    readonly property real scale: AppTypography.scale
    spacing: 8

    VText {
        text: chart.chartState.showHighest ? "Highest balance" : "Daily closing balance"
        font: AppTypography.reportSection(chart.ctx).font
        color: chart.ink
    }
    Column {
        visible: chart.chartState.showHighest
        width: parent.width
        spacing: 4
        VText { text: chart.chartState.highestHeadline; font: AppTypography.reportTitle(chart.ctx).font; color: chart.ink }
        VText { text: chart.chartState.highestExact; font: AppTypography.reportBody(chart.ctx).font; color: chart.ink }
        Repeater {
            model: chart.chartState.intervals
            VText {
                required property string modelData
                width: parent.width
                wrapMode: Text.Wrap
                text: modelData
                font: AppTypography.caption(chart.ctx).font
                color: chart.muted
            }
        }
        VText { text: "Based on each day’s closing balance"; font: AppTypography.caption(chart.ctx).font; color: chart.muted }
    }

    Item {
        width: parent.width
        height: 150 * chart.scale
        Item {
            id: labels
            width: 62 * chart.scale
            height: parent.height
            Repeater {
                model: chart.chartState.ticks
                VText {
                    required property real fraction
                    required property string tickLabel
                    anchors.right: parent.right
                    y: fraction * labels.height - 6 * chart.scale
                    text: tickLabel
                    font: AppTypography.chartMeta(chart.ctx).font
                    color: chart.support
                }
            }
        }
        LedgerBalanceChartPainter {
            id: plot
            objectName: "loan-balance-chart"
            x: labels.width + 12
            width: parent.width - x
            height: parent.height
            chart: chart.chartState
            lineColor: chart.accent
            gridColor: chart.border
            TapHandler { onTapped: (point) => chart.chartState.select(point.position.x, plot.width) }
            DragHandler {
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onCentroidChanged: if (active) chart.chartState.select(centroid.position.x, plot.width)
            }
        }
    }
    Item {
        visible: chart.chartState.firstDate !== ""
        width: parent.width
        height: first.implicitHeight
        VText { id: first; x: 62 * chart.scale + 12; text: chart.chartState.firstDate; font: AppTypography.chartMeta(chart.ctx).font; color: chart.support }
        VText { anchors.right: parent.right; text: chart.chartState.lastDate; font: AppTypography.chartMeta(chart.ctx).font; color: chart.support }
    }
    VText {
        visible: chart.chartState.selected < 0
        width: parent.width
        wrapMode: Text.Wrap
        text: chart.chartState.hint
        font: AppTypography.caption(chart.ctx).font
        color: chart.muted
    }
    Flow {
        objectName: "loan-chart-detail"
        visible: chart.chartState.selected >= 0
        width: parent.width
        spacing: 12
        VText { text: chart.chartState.detail.date || ""; font: AppTypography.reportName(chart.ctx).font; color: chart.ink }
        VText { text: chart.chartState.detail.amount || ""; font: AppTypography.reportBody(chart.ctx).font; color: chart.ink }
        VText { visible: text !== ""; text: chart.chartState.detail.side || ""; font: AppTypography.caption(chart.ctx).font; color: chart.muted }
    }
}
