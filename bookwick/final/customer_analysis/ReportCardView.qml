pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.CustomerAnalysis

// The general answer of one report: headline, period, the display metric, the chart, the unavailable
// message and "Open"; the buying rhythm panel for S3.
//   card: a ReportCardState; itemReport: the ItemReportState of the same report (picker and rows);
//   about(): its information button.
Item {
    id: root
    property var card: null
    property var itemReport: null
    signal about()
    readonly property var c: card ? card.card : ({})
    width: parent ? parent.width : 0
    height: card && card.isBuyingRhythm ? rhythm.height : panel.height

    BuyingRhythmPanel {
        id: rhythm
        visible: root.card && root.card.isBuyingRhythm
        width: root.width
        rhythm: visible ? root.card.rhythm : null
    }
    Rectangle {
        id: panel
        objectName: "selected-" + (root.card ? root.card.reportId : "")
        visible: root.card && !root.card.isBuyingRhythm
        width: root.width
        height: visible ? column.implicitHeight + 32 : 0
        radius: 16
        color: AppColors.card
        Column {
            id: column
            x: 16; y: 16
            width: parent.width - 32
            StyledText { objectName: "report-card-headline"; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: root.c.headline || "" }
            Item { width: 1; height: 12 }
            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.c.period || "" }
            Item { width: 1; height: (root.c.notice || "") !== "" ? 12 : 0 }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; tint: AppColors.ink; wrapMode: Text.Wrap; text: root.c.notice || "" }
            Item { width: 1; height: selector.visible ? 12 : 0 }
            ItemSelector {
                id: selector
                objectName: "customer-item-selector"
                width: parent.width
                reportState: root.itemReport
                visible: root.itemReport !== null && root.itemReport.selectorShown
            }
            Column {
                objectName: "report-card-metric"
                visible: (root.c.metricAccessible || "") !== ""
                width: parent.width
                topPadding: 12
                Accessible.name: root.c.metricAccessible || ""
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.c.metricLabel || "" }
                StyledText { width: parent.width; role: "reportHero"; wrapMode: Text.Wrap; text: root.c.metricFigure || "" }
                StyledText { visible: text !== ""; role: "reportExact"; text: root.c.metricExact || "" }
                StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.c.metricCaption || "" }
            }
            Item { width: 1; height: chart.visible ? 18 : 0 }
            AnalysisChart {
                id: chart
                objectName: "report-card-chart"
                width: parent.width
                chart: root.card ? root.card.chart : null
            }
            Column {
                width: parent.width
                visible: root.itemReport !== null && root.itemReport.rowCount > 0 && (root.c.unavailable || "") === ""
                topPadding: 12
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                ItemRows { objectName: "customer-item-rows"; width: parent.width; reportState: root.itemReport }
            }
            StyledText {
                objectName: "report-card-unavailable"
                visible: text !== ""
                width: parent.width
                topPadding: 18; bottomPadding: 18
                role: "reportBody"; wrapMode: Text.Wrap
                text: root.c.unavailable || ""
            }
            Item { width: 1; height: 12 }
            Item {
                width: parent.width
                height: 44
                Item {
                    objectName: "report-card-about"
                    width: 44; height: 44
                    QbGlyphLite {}
                    VTapArea { Accessible.name: "About"; onTapped: root.about() }
                }
                AnalysisLink {
                    objectName: "open-evidence-" + (root.card ? root.card.reportId : "")
                    visible: root.c.openShown === true
                    anchors.right: parent.right
                    text: "Open"
                    onClicked: root.card.openEvidence()
                }
            }
        }
    }
    component QbGlyphLite: StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
}
