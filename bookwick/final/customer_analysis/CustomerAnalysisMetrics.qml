pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// The customer's four figure tiles: what he owes, how much is overdue, sales and receipts; a tap opens the
// metric behind a tile.
//   metrics: a CustomerAnalysisMetricsState.
Column {
    id: root
    property var metrics: null
    readonly property int view: metrics ? metrics.view : CustomerAnalysisMetricsState.Reading
    readonly property bool oneColumn: width < 285 || 14 * AppTypography.scale > 22 + 1e-9
    objectName: "customer-summary-header"
    width: parent ? parent.width : 0
    spacing: 12

    AnalysisLink {
        objectName: "customer-metrics-retry"
        visible: root.view === CustomerAnalysisMetricsState.Failed
        text: "↻ Retry summary figures"
        onClicked: root.metrics.retry()
    }
    ProgressBar {
        visible: root.view === CustomerAnalysisMetricsState.Reading
        width: parent.width
        indeterminate: true
    }
    Flow {
        visible: root.view === CustomerAnalysisMetricsState.Shown
        width: parent.width
        spacing: 12
        Repeater {
            model: root.metrics ? root.metrics.tiles : null
            delegate: Rectangle {
                id: tile
                required property var row
                objectName: row.key
                width: root.oneColumn ? root.width : (root.width - 12) / 2
                height: tileColumn.implicitHeight + 32
                radius: 16
                color: AppColors.card
                Column {
                    id: tileColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: tile.row.label }
                    StyledText { objectName: "customer-metric-figure"; width: parent.width; role: "reportMetric"; wrapMode: Text.Wrap; text: tile.row.figure }
                    StyledText { visible: !tile.row.available; role: "caption"; text: "Not available" }
                }
                VTapArea { Accessible.name: tile.row.label + " " + tile.row.figure; onTapped: root.metrics.openMetric(tile.row.metric) }
            }
        }
    }
    StyledText {
        objectName: "customer-metrics-unassessed"
        visible: root.view === CustomerAnalysisMetricsState.Shown && text !== ""
        width: parent.width; role: "caption"; wrapMode: Text.Wrap
        text: root.metrics ? root.metrics.unassessedLine : ""
    }
}
