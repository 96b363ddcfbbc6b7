pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// The chart of a report: comparison rows, record rows, the month strip or the plotted area, by its state's
// layout. A tap on a point with a drill key hands the key to the state (`opened`).
//   chart: an AnalysisChartState.
Column {
    id: root
    property var chart: null
    readonly property var ctx: AppTypography.context
    readonly property bool dark: AppTypography.isDark
    readonly property int layoutKind: chart ? chart.layout : AnalysisChartState.Empty
    width: parent ? parent.width : 0
    spacing: 8
    visible: layoutKind !== AnalysisChartState.Empty
    readonly property real textScale: AppTypography.scale
    onTextScaleChanged: if (chart) chart.setTextScale(textScale)
    onChartChanged: if (chart) chart.setTextScale(textScale)
    Component.onCompleted: if (chart) chart.setTextScale(textScale)

    component ComparisonRows: Column {
        id: rowsView
        property var rows: []
        width: root.width
        spacing: 10
        Repeater {
            model: rowsView.rows
            delegate: Item {
                id: rowDelegate
                required property var modelData
                objectName: modelData.key
                width: rowsView.width
                height: rowColumn.implicitHeight
                Column {
                    id: rowColumn
                    width: parent.width
                    spacing: 4
                    Item {
                        width: parent.width
                        height: Math.max(rowLabel.implicitHeight, rowValue.implicitHeight + rowExact.height)
                        StyledText {
                            id: rowLabel
                            width: parent.width - rowValue.width - 12
                            role: "reportBody"
                            wrapMode: Text.Wrap
                            text: rowDelegate.modelData.label
                        }
                        StyledText {
                            id: rowValue
                            anchors.right: parent.right
                            width: Math.min(implicitWidth, parent.width * 0.55)
                            horizontalAlignment: Text.AlignRight
                            role: "reportMetric"; size: 15
                            wrapMode: Text.Wrap
                            text: rowDelegate.modelData.valueText
                        }
                        StyledText {
                            id: rowExact
                            anchors.right: parent.right
                            anchors.top: rowValue.bottom
                            visible: rowDelegate.modelData.exactText !== ""
                            height: visible ? implicitHeight : 0
                            role: "reportBody"
                            text: rowDelegate.modelData.exactText
                        }
                    }
                    AnalysisBarItem {
                        width: parent.width
                        height: rowDelegate.modelData.barHeight
                        start: rowDelegate.modelData.start
                        end: rowDelegate.modelData.end
                        zero: rowDelegate.modelData.zero
                        negative: rowDelegate.modelData.negative
                        keepIncomeColour: root.chart ? root.chart.keepIncomeColour : false
                        dark: root.dark
                    }
                }
                VTapArea {
                    enabled: rowDelegate.modelData.drill !== ""
                    Accessible.name: rowDelegate.modelData.label + ", " + rowDelegate.modelData.valueText
                    onTapped: root.chart.open(rowDelegate.modelData.drill)
                }
            }
        }
    }

    StyledText {
        visible: text !== "" && root.layoutKind === AnalysisChartState.Plot
        width: root.width
        role: "reportBody"
        wrapMode: Text.Wrap
        text: root.chart ? root.chart.label : ""
    }

    // Comparison rows, plain or in groups.
    ComparisonRows {
        visible: root.layoutKind === AnalysisChartState.Rows
        rows: visible ? root.chart.rows : []
    }
    Repeater {
        model: root.layoutKind === AnalysisChartState.Groups ? root.chart.groups : []
        delegate: Column {
            id: groupDelegate
            required property var modelData
            required property int index
            width: root.width
            spacing: 8
            Rectangle { visible: groupDelegate.index > 0; width: parent.width; height: 1; color: AppColors.border }
            StyledText { role: "reportName"; width: parent.width; wrapMode: Text.Wrap; text: groupDelegate.modelData.label }
            ComparisonRows { rows: groupDelegate.modelData.rows }
        }
    }

    // Record rows.
    Repeater {
        model: root.layoutKind === AnalysisChartState.Records ? root.chart.records : []
        delegate: Column {
            id: recordDelegate
            required property var modelData
            required property int index
            width: root.width
            Rectangle { visible: recordDelegate.index > 0; width: parent.width; height: 1; color: AppColors.border }
            Item {
                objectName: recordDelegate.modelData.key
                width: parent.width
                height: Math.max(44, recordText.implicitHeight) + 12
                Rectangle { y: 6; width: 4; height: 44; color: AppColors.base(OnbKit.Income) }
                Column {
                    id: recordText
                    x: 14; y: 6
                    width: parent.width - 14
                    StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: recordDelegate.modelData.label }
                    StyledText { role: "reportMetric"; size: 17; width: parent.width; wrapMode: Text.Wrap; text: recordDelegate.modelData.valueText }
                    StyledText { visible: text !== ""; role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: recordDelegate.modelData.detail }
                }
                VTapArea {
                    enabled: recordDelegate.modelData.drill !== ""
                    Accessible.name: recordDelegate.modelData.label + ", " + recordDelegate.modelData.valueText
                    onTapped: root.chart.open(recordDelegate.modelData.drill)
                }
            }
        }
    }

    // The month strip: the latest months first in view, earlier ones to the left.
    StyledText {
        objectName: "s7-swipe-hint"
        visible: strip.scrolls
        role: "reportBody"; tint: AppColors.muted
        text: "← Swipe to see earlier months"
    }
    Flickable {
        id: strip
        objectName: "s7-monthly-sales-scroll"
        visible: root.layoutKind === AnalysisChartState.Calendar
        readonly property real column: root.width / (root.chart ? root.chart.calendarColumns(root.width) : 4)
        readonly property var months: visible ? root.chart.months : null
        readonly property bool scrolls: visible && root.chart.calendarScrolls(root.width)
        width: root.width
        height: visible ? monthRow.implicitHeight : 0
        contentWidth: (months ? months.count || 0 : 0) * column
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Opens on the latest months; the earlier ones lie to the left.
        function openAtEnd() { contentX = scrolls ? Math.max(0, contentWidth - width) : 0 }
        onContentWidthChanged: openAtEnd()
        onWidthChanged: openAtEnd()
        Row {
            id: monthRow
            Repeater {
                model: strip.months
                delegate: Item {
                    id: monthDelegate
                    required property var modelData
                    objectName: modelData.key
                    width: strip.column
                    height: monthColumn.implicitHeight
                    Column {
                        id: monthColumn
                        x: 4
                        width: parent.width - 8
                        spacing: 4
                        StyledText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            role: "reportChart"
                            elide: Text.ElideRight
                            text: monthDelegate.modelData.valueText
                        }
                        AnalysisBarItem {
                            month: true
                            width: parent.width
                            height: 112
                            start: monthDelegate.modelData.start
                            end: monthDelegate.modelData.end
                            zero: monthDelegate.modelData.zero
                            negative: monthDelegate.modelData.negative
                            dark: root.dark
                        }
                        StyledText {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            role: "reportChart"
                            text: monthDelegate.modelData.label
                        }
                    }
                    VTapArea {
                        enabled: monthDelegate.modelData.drill !== ""
                        Accessible.name: monthDelegate.modelData.label + ", " + monthDelegate.modelData.valueText
                        onTapped: root.chart.open(monthDelegate.modelData.drill)
                    }
                }
            }
        }
    }

    // The plotted area.
    Flow {
        visible: root.layoutKind === AnalysisChartState.Plot && root.chart.legend.length > 0
        width: root.width
        spacing: 12
        Repeater {
            model: root.layoutKind === AnalysisChartState.Plot ? root.chart.legend : []
            delegate: Row {
                id: legendDelegate
                required property string modelData
                required property int index
                spacing: 6
                Rectangle { width: 10; height: 10; anchors.verticalCenter: parent.verticalCenter; color: AppColors.base(OnbKit.Income); opacity: legendDelegate.index === 0 ? 1 : 0.45 }
                StyledText { role: "reportChart"; text: legendDelegate.modelData }
            }
        }
    }
    Item {
        objectName: "analysis-plot"
        visible: root.layoutKind === AnalysisChartState.Plot
        width: root.width
        height: visible ? 164 : 0
        // Its points are accessibility nodes of its own (no item a point), a button each where it drills.
        AnalysisPlotItem {
            anchors.fill: parent; chart: root.chart; dark: root.dark
            Accessible.role: Accessible.Chart
            Accessible.name: root.chart ? root.chart.label : ""
        }
        TapHandler { onTapped: (point) => root.chart.tapPlot(point.position.x, root.width) }
    }
    Row {
        id: axisRow
        objectName: "analysis-axis"
        visible: root.layoutKind === AnalysisChartState.Plot
        width: root.width
        readonly property var cells: visible ? root.chart.axis : null
        Repeater {
            model: axisRow.cells
            delegate: Item {
                id: cellDelegate
                required property var modelData
                required property int index
                readonly property int count: axisRow.cells ? axisRow.cells.count : 0
                width: root.chart.valuesOnAxis ? root.width / Math.max(1, count) : root.width / 2
                height: axisColumn.implicitHeight
                Column {
                    id: axisColumn
                    width: parent.width
                    StyledText {
                        width: parent.width
                        horizontalAlignment: root.chart.valuesOnAxis ? Text.AlignHCenter
                                             : (index === 0 ? Text.AlignLeft : Text.AlignRight)
                        role: "reportChart"
                        elide: Text.ElideRight
                        text: cellDelegate.modelData.label
                    }
                    StyledText {
                        visible: root.chart.valuesOnAxis
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        role: "reportChart"; selected: true
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 8
                        text: cellDelegate.modelData.valueText
                    }
                }
                VTapArea {
                    enabled: cellDelegate.modelData.drill !== ""
                    Accessible.name: cellDelegate.modelData.label
                    onTapped: root.chart.open(cellDelegate.modelData.drill)
                }
            }
        }
    }
    StyledText {
        visible: text !== "" && root.layoutKind === AnalysisChartState.Plot
        role: "reportChart"
        text: root.chart ? root.chart.scaleText : ""
    }
    StyledText {
        visible: text !== "" && root.layoutKind === AnalysisChartState.Plot
        width: root.width
        role: "reportBody"
        wrapMode: Text.Wrap
        text: root.chart ? root.chart.caption : ""
    }
}
