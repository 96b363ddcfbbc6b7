pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// What a metric counts and leaves out, worth knowing and where it comes from, and whether it adds up the
// period or is a balance on its end date: a scrolling column at most 80 % of the screen high.
//   metricMeta; periodStart, periodEnd; screenHeight.
Flickable {
    id: body
    objectName: "metric-info-body"
    property var metricMeta: null
    property string periodStart: ""
    property string periodEnd: ""
    property real screenHeight: 800
    readonly property var texts: DashKit.infoBody(metricMeta, periodStart, periodEnd)
    readonly property real textScale: AppTypography.scale

    implicitWidth: 390
    implicitHeight: Math.min(contentHeight, screenHeight * 0.8)
    contentHeight: column.implicitHeight + 4 + 24
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 20
        y: 4
        width: body.width - 40

        VText {
            objectName: "metric-info-label"
            width: column.width
            wrapMode: Text.WordWrap
            text: body.texts.label || ""
            font: AppTypography.pageTitle.font
            color: AppTypography.pageTitle.color
        }
        Item { width: 1; height: 8 }
        VText {
            objectName: "metric-info-text"
            width: column.width
            wrapMode: Text.WordWrap
            text: body.texts.info || ""
            color: AppColors.ink
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(14 * body.textScale))
            lineHeight: 1.5
        }
        Item { width: 1; height: 16 }
        MetricInfoFact {
            objectName: "metric-info-gst-fact"
            width: column.width
            icon: body.texts.gstIncluded ? "receipt" : "percent"
            colour: body.texts.gstColour || AppColors.accentBlue
            text: body.texts.gstFact || ""
        }
        Item { width: 1; height: 10 }
        MetricInfoFact {
            objectName: "metric-info-time-fact"
            width: column.width
            icon: body.texts.asOn ? "calendarCheck" : "dateRange"
            colour: AppColors.positiveGreen
            text: body.texts.timeFact || ""
        }
        Repeater {
            model: body.texts.lists || []
            Column {
                id: block
                required property var modelData
                objectName: "metric-info-list"
                width: column.width
                topPadding: modelData.mark === "addCircle" ? 20 : 16
                VText {
                    objectName: "metric-info-list-title"
                    width: block.width
                    wrapMode: Text.WordWrap
                    text: block.modelData.title
                    font: AppTypography.cardLabel.font
                    color: AppTypography.cardLabel.color
                }
                Item { width: 1; height: 8 }
                Repeater {
                    model: block.modelData.entries
                    Item {
                        id: entry
                        required property string modelData
                        width: block.width
                        height: entryText.implicitHeight + 6
                        SvgIconView {
                            y: 2
                            width: 14
                            height: 14
                            svg: DashKit.icon(block.modelData.mark, block.modelData.colour)
                        }
                        VText {
                            id: entryText
                            objectName: "metric-info-entry"
                            x: 22
                            width: entry.width - 22
                            wrapMode: Text.WordWrap
                            text: entry.modelData
                            color: AppColors.ink
                            font.family: AppTypography.family
                            font.pixelSize: Math.max(1, Math.round(12.5 * body.textScale))
                            lineHeight: 1.45
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 20 }
        Rectangle {
            objectName: "metric-info-source"
            width: column.width
            height: sourceText.implicitHeight + 24
            radius: 10
            color: AppColors.fill
            VText {
                id: sourceText
                objectName: "metric-info-source-text"
                x: 12
                y: 12
                width: parent.width - 24
                wrapMode: Text.WordWrap
                text: body.texts.closing || ""
                color: AppColors.gstMutedText
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(12 * body.textScale))
                lineHeight: 1.5
            }
        }
    }
}
