pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// Money in against money out by month: the y axis of four round steps, the plot, and up to five month
// labels spread under it. The card gives it DashKit.moneyFlowHeight high; `showLegend` adds the four
// legend entries under it.
//   moneyIn, moneyOut: one number per month; labels: one per month (period keys such as 2024-04).
Item {
    id: chart
    objectName: "money-flow-chart"
    property var moneyIn: []
    property var moneyOut: []
    property var labels: []
    property bool showLegend: false
    readonly property real axisMax: DashKit.moneyFlowYMax(moneyIn, moneyOut)
    readonly property var yLabels: DashKit.moneyFlowYLabels(moneyIn, moneyOut)
    readonly property var xLabels: DashKit.moneyFlowXLabels(labels)
    readonly property real axisLine: Math.ceil(10 * AppTypography.scale * 1.2)
    readonly property real plotHeight: DashKit.moneyFlowHeight(AppTypography.scale) - 16 - axisLine

    implicitWidth: 360
    implicitHeight: DashKit.moneyFlowHeight(AppTypography.scale) + (showLegend ? 12 + legend.implicitHeight : 0)

    Item {
        id: yAxis
        width: 36
        height: chart.plotHeight
        Repeater {
            model: chart.yLabels
            VText {
                required property string modelData
                required property int index
                objectName: "money-flow-y-label"
                width: 36
                horizontalAlignment: Text.AlignRight
                y: Math.round(index * (chart.plotHeight - height) / 4)
                text: modelData
                wrapMode: Text.NoWrap
                font: AppTypography.chartAxisLabel.font
                color: AppTypography.chartAxisLabel.color
            }
        }
    }
    MoneyFlowPlot {
        id: plot
        objectName: "money-flow-plot"
        x: 42
        width: Math.max(0, chart.width - 42)
        height: chart.plotHeight
        moneyIn: chart.moneyIn
        moneyOut: chart.moneyOut
        axisMax: chart.axisMax
        gridColour: DashKit.chartGrid(DashKit.dark)
    }
    // The labels' own widths, so the row below can share out the rest of the width evenly between them.
    Row {
        id: measure
        visible: false
        Repeater {
            model: chart.xLabels
            VText {
                required property var modelData
                text: modelData.text
                font: AppTypography.chartAxisLabel.font
            }
        }
    }
    // Labels that would meet (large text on a phone) are set smaller, keeping a 6 gap between them.
    readonly property int xCount: xLabels.length
    readonly property real xFit: {
        const need = measure.implicitWidth + 6 * Math.max(0, xCount - 1)
        return need > plot.width && need > 0 ? plot.width / need : 1
    }
    Row {
        id: xAxis
        x: 42
        y: chart.plotHeight + 16
        width: plot.width
        height: chart.axisLine
        spacing: chart.xCount > 1 ? Math.max(0, (plot.width - measure.implicitWidth * chart.xFit) / (chart.xCount - 1)) : 0
        Repeater {
            model: chart.xLabels
            VText {
                required property var modelData
                objectName: "money-flow-x-label"
                text: modelData.text
                wrapMode: Text.NoWrap
                font.family: AppTypography.chartAxisLabel.font.family
                font.weight: AppTypography.chartAxisLabel.font.weight
                font.pixelSize: Math.max(1, Math.floor(AppTypography.chartAxisLabel.font.pixelSize * chart.xFit))
                color: AppTypography.chartAxisLabel.color
            }
        }
    }
    Flow {
        id: legend
        visible: chart.showLegend
        y: chart.plotHeight + 16 + chart.axisLine + 12
        width: chart.width
        spacing: 14
        MoneyFlowLegend { label: "Money in"; colour: AppColors.positiveGreen }
        MoneyFlowLegend { label: "Money out"; colour: AppColors.moneyOutRed }
        MoneyFlowLegend { label: "Kept"; colour: Qt.rgba(0x16 / 255, 0xA3 / 255, 0x4A / 255, 0.24); line: false }
        MoneyFlowLegend { label: "Overspent"; colour: Qt.rgba(0xE4 / 255, 0x68 / 255, 0x5F / 255, 0.24); line: false }
    }
}
