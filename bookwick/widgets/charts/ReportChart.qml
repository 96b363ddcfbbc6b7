import QtQuick
import Velmora
import Velmora.Charts

// The report screens' chart: one series in the picked kind, exactly `chartHeight` high (the candlestick and
// range line add their legend row under it); "No data for selected period" fills that height when there is
// nothing to draw.
Item {
    id: chart
    property int chartType: 0
    property var points: []
    property var legend: []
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
                color: AppColors.mutedText
            }
            ChartPaint {
                id: paint
                objectName: "report-chart-paint"
                anchors.fill: parent
                visible: st.message === ""
                source: st
            }
            ChartTipOverlay {
                anchors.fill: parent
                visible: st.message === ""
                paint: paint
            }
        }

        Row {
            objectName: "report-chart-legend"
            visible: st.legendRow.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                model: st.legendRow
                delegate: Row {
                    required property var modelData
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: modelData.round ? 5 : 2
                        color: modelData.color
                    }
                    VText {
                        objectName: "report-chart-legend-label"
                        text: modelData.label
                        font: AppTypography.chartLegendLabel.font
                        color: AppTypography.chartLegendLabel.color
                    }
                }
            }
        }
    }
}
