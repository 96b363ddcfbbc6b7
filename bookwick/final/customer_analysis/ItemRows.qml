pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerAnalysis

// Item rows, three at first and five more a press; a row with a drill key opens the entries behind it.
//   reportState: an ItemReportState.
Column {
    id: root
    property var reportState: null
    readonly property bool stacked: (Window.width > 0 ? Window.width : width) < 480 || 15 * AppTypography.scale > 20
    width: parent ? parent.width : 0
    visible: reportState !== null && reportState.rowCount > 0
    spacing: 0

    Repeater {
        model: root.reportState ? root.reportState.rows : []
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            objectName: modelData.key
            width: root.width
            height: body.implicitHeight + 24
            Rectangle { visible: row.index > 0; width: parent.width; height: 1; color: AppColors.border }
            Column {
                id: body
                y: 12
                width: parent.width
                spacing: 4
                Grid {
                    width: parent.width
                    columns: root.stacked ? 1 : 2
                    columnSpacing: 12
                    Column {
                        width: root.stacked ? body.width : (body.width - 12) / 2
                        StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: row.modelData.title }
                        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: row.modelData.subtitle }
                    }
                    StyledText {
                        width: root.stacked ? body.width : (body.width - 12) / 2
                        horizontalAlignment: Text.AlignRight
                        role: "reportMetric"
                        wrapMode: Text.Wrap
                        text: row.modelData.valueText
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 12
                    visible: row.modelData.tag !== "" || row.modelData.details.length > 0
                    StyledText { visible: text !== ""; role: "reportBody"; tint: AppColors.accent; text: row.modelData.tag }
                    Repeater {
                        model: row.modelData.details
                        delegate: Row {
                            id: detailDelegate
                            required property var modelData
                            spacing: 4
                            StyledText { role: "caption"; text: detailDelegate.modelData.label }
                            StyledText { role: detailDelegate.modelData.unavailable ? "caption" : "metric"; size: detailDelegate.modelData.unavailable ? undefined : 12.5; text: detailDelegate.modelData.text }
                        }
                    }
                }
            }
            VTapArea {
                enabled: row.modelData.drill !== ""
                Accessible.name: row.modelData.title
                onTapped: root.reportState.tapRow(row.modelData.key)
            }
        }
    }
    StyledText {
        id: more
        objectName: "item-rows-more-" + (root.reportState ? root.reportState.reportId : "")
        visible: text !== ""
        topPadding: 8; bottomPadding: 8
        role: "reportAction"; tint: AppColors.accent
        text: root.reportState ? root.reportState.moreText : ""
        VTapArea { Accessible.name: more.text; onTapped: root.reportState.loadMore() }
    }
}
