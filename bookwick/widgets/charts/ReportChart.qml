pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts

// The report screens' chart: one series in the picked kind, exactly `chartHeight` high (the candlestick and
// range line add their legend row under it); "No data for selected period" fills that height when there is
// nothing to draw.
Item {
    id: chart
    property int chartType: 0
    property var points: null
    property var legend: null
    property real chartHeight: 200
    readonly property alias chartState: st
    implicitWidth: 320
    implicitHeight: column.implicitHeight

    ReportChartState {
        id: st
        type: chart.chartType
        points: chart.points
        legend: chart.legend
    }

    Column {
        id: column
        width: chart.width
        spacing: 12

        Item {
            id: box
            objectName: "report-chart-box"
            width: column.width
            height: chart.chartHeight

            VText {
                objectName: "report-chart-message"
                visible: st.message !== ""
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: st.message
                font: AppTypography.itemSubtitle.font
                color: ReportWidgets.grey
            }
            ChartPaint {
                id: paint
                objectName: "report-chart-paint"
                width: st.pie ? Math.max(0, parent.width - pieLegend.width - 8) : parent.width
                height: parent.height
                visible: st.message === ""
                source: st
            }
            ChartTipOverlay {
                anchors.fill: paint
                visible: st.message === "" && !st.pie
                paint: paint
            }
            // The pie's legend: one row per slice, centred top to bottom, scrolling when the rows do not fit.
            Flickable {
                id: pieLegend
                objectName: "report-chart-pie-legend"
                visible: st.pieLegend.count > 0
                anchors.right: parent.right
                width: visible ? Math.min(rows.implicitWidth, parent.width * 0.5) : 0
                height: parent.height
                contentHeight: Math.max(height, rows.implicitHeight)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: rows
                    y: Math.max(0, (pieLegend.height - implicitHeight) / 2)
                    Repeater {
                        model: st.pieLegend
                        delegate: Item {
                            id: slice
                            required property color color
                            required property string text
                            implicitWidth: 12 + label.implicitWidth
                            implicitHeight: label.implicitHeight + 4
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 8
                                height: 8
                                radius: 2
                                color: slice.color
                            }
                            VText {
                                id: label
                                objectName: "report-chart-pie-legend-row"
                                x: 12
                                y: 2
                                width: Math.min(implicitWidth, pieLegend.width - 12)
                                text: slice.text
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: AppTypography.chartLegendLabel.font
                                color: AppTypography.chartLegendLabel.color
                            }
                        }
                    }
                }
            }
        }

        Row {
            objectName: "report-chart-legend"
            visible: st.legendRow.count > 0
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                model: st.legendRow
                delegate: Row {
                    id: entry
                    required property string label
                    required property color color
                    required property bool round
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: entry.round ? 5 : 2
                        color: entry.color
                    }
                    VText {
                        objectName: "report-chart-legend-label"
                        text: entry.label
                        font: AppTypography.chartLegendLabel.font
                        color: AppTypography.chartLegendLabel.color
                    }
                }
            }
        }
    }
}
