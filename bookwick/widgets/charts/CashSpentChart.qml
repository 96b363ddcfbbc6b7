import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Charts

// The daily cash-spend chart of a `daily_series` map (a C++ series value): the step line of the money
// spent so far, a bar per day, the chosen day with its running total, and the row that opens that day.
//   series; bare (true: the caller's card holds it); ctx (the palette context, the app's by default).
//   dayOpened(day): the chosen day's own map.
Item {
    id: root
    property var series: null
    property bool bare: false
    property var ctx: AppTypography.context
    // A page that stays light passes its own.
    property color mutedColor: AppColors.muted
    property color borderColor: AppColors.border
    signal dayOpened(var day)
    readonly property alias chartState: chartState
    readonly property color lineColor: AppColors.base(OnbKit.Expense)
    width: parent ? parent.width : implicitWidth
    implicitHeight: chartState.drawn ? (bare ? body.implicitHeight : body.implicitHeight + 32) : unavailable.implicitHeight
    height: implicitHeight

    CashSpentChartState { id: chartState; series: root.series }

    VText {
        id: unavailable
        objectName: "cash-spent-unavailable"
        visible: !chartState.drawn
        width: parent.width
        wrapMode: Text.Wrap
        readonly property var style: AppTypography.reportBody(root.ctx)
        font: style.font; color: style.color
        text: "Daily spending is not available for this selection."
    }

    Rectangle {
        objectName: "cash-spent-card"
        visible: chartState.drawn && !root.bare
        anchors.fill: parent
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
    }

    Column {
        id: body
        visible: chartState.drawn
        x: root.bare ? 0 : 16
        y: root.bare ? 0 : 16
        width: root.width - 2 * x
        spacing: 0
        VText {
            width: parent.width; wrapMode: Text.Wrap
            readonly property var style: AppTypography.reportSection(root.ctx)
            font: style.font; color: style.color
            text: "When the money left"
        }
        Item { width: 1; height: 4 }
        VText {
            width: parent.width; wrapMode: Text.Wrap
            readonly property var style: AppTypography.reportChart(root.ctx)
            font: style.font; color: style.color
            text: "Total spent so far"
        }
        Item { width: 1; height: 8 }
        SpendPainter {
            id: graph
            objectName: "cash-spent-graph"
            width: parent.width
            height: 234
            series: root.series
            selectedIndex: chartState.selectedIndex
            lineColor: root.lineColor
            labelColor: root.mutedColor
            gridColor: root.borderColor
            labelFont: AppTypography.reportChart(root.ctx).font
            onTapped: (index) => chartState.selectedIndex = index
        }
        Slider {
            id: slider
            objectName: "cash-spent-day-slider"
            visible: chartState.count >= 2
            width: parent.width
            from: 0
            to: Math.max(1, chartState.count - 1)
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: chartState.selectedIndex
            onMoved: chartState.slideTo(value)
            Accessible.name: chartState.dateAt(value)
            palette.dark: root.lineColor
            VToolTip { visible: slider.pressed; text: chartState.dateAt(slider.value) }
        }
        VText {
            objectName: "cash-spent-cumulative"
            width: parent.width; wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            readonly property var style: AppTypography.reportExact(root.ctx)
            font: style.font; color: style.color
            text: chartState.cumulative
        }
        Item { width: 1; height: 8 }
        Rectangle { width: parent.width; height: 1; color: root.borderColor }
        Item {
            id: dayRow
            objectName: "cash-spent-open-day"
            width: parent.width
            readonly property bool inline: chartState.rowInline(width, AppTypography.scale)
            implicitHeight: dayContent.implicitHeight + 24
            height: implicitHeight
            Accessible.role: Accessible.Button
            Accessible.name: chartState.dayDate + ", " + chartState.dayLabel
            Grid {
                id: dayContent
                y: 12
                width: parent.width - chevron.width - 8
                columns: dayRow.inline ? 2 : 1
                columnSpacing: 8
                rowSpacing: 8
                Column {
                    width: dayRow.inline ? dayContent.width - figure.width - 8 : dayContent.width
                    VText {
                        width: parent.width; wrapMode: Text.Wrap
                        readonly property var style: AppTypography.reportName(root.ctx)
                        font: style.font; color: style.color
                        text: chartState.dayDate
                    }
                    VText {
                        width: parent.width; wrapMode: Text.Wrap
                        readonly property var style: AppTypography.reportBody(root.ctx)
                        font: style.font; color: style.color
                        text: chartState.dayLabel
                    }
                }
                Column {
                    id: figure
                    width: dayRow.inline ? Math.floor(dayContent.width * 0.45) : dayContent.width
                    spacing: 2
                    VText {
                        id: compactText
                        width: parent.width
                        horizontalAlignment: dayRow.inline ? Text.AlignRight : Text.AlignLeft
                        readonly property var style: AppTypography.reportMetric(root.ctx)
                        font: style.font; color: style.color
                        text: chartState.dayCompact
                    }
                    QbExactAmount {
                        id: exactText
                        width: parent.width
                        wrap: true
                        align: dayRow.inline ? Text.AlignRight : Text.AlignLeft
                        style: AppTypography.reportExact(root.ctx)
                        text: chartState.dayExact
                    }
                }
            }
            VText {
                id: chevron
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: root.mutedColor
            }
            VTapArea { anchors.fill: parent; Accessible.name: parent.Accessible.name; onTapped: root.dayOpened(chartState.selectedDay()) }
        }
    }
}
