pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts
import Velmora.DashboardCards

// A report's headline figure: the icon tile, the figure with its unit, the exact amount, the subtitle with
// the change pill, the comparison sentence and, when the metric has a definition, its information button, which opens the
// metric's information sheet.
Item {
    id: card
    // {value, unitLabel, subtitle, change, isPositive}
    property var value: ({})
    property string iconSvg: ""
    property color iconBackground: AppColors.iconBgBlue
    property var metricMeta: null
    property string fromText: ""
    property string toText: ""
    property var exactLine: null
    property var comparisonLine: null
    implicitWidth: 360
    implicitHeight: content.implicitHeight + 40

    Repeater {
        model: AppShadows.card
        Rectangle {
            required property color shadowColor
            required property real offsetY
            required property real blur
            x: -blur / 4
            y: offsetY
            width: card.width + blur / 2
            height: card.height
            radius: 14 + blur / 4
            color: shadowColor
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: ReportWidgets.cardSurface
        border.width: AppShadows.cardBorder.width
        border.color: AppShadows.cardBorder.color
    }

    Item {
        id: content
        x: 20
        y: 20
        width: card.width - 40
        implicitHeight: Math.max(44, column.implicitHeight)

        Rectangle {
            id: tile
            width: 44
            height: 44
            radius: 12
            color: card.iconBackground
            SvgIconView {
                anchors.centerIn: parent
                width: 22
                height: 22
                svg: card.iconSvg
            }
        }

        Column {
            id: column
            x: 60
            width: content.width - 60 - (info.visible ? info.width + 8 : 0)
            Item {
                width: column.width
                height: figure.implicitHeight
                VText {
                    id: figure
                    objectName: "report-value-figure"
                    text: card.value.value || ""
                    font: AppTypography.cardValue.font
                    color: AppTypography.cardValue.color
                }
                VText {
                    objectName: "report-value-unit"
                    x: figure.implicitWidth + 4
                    width: Math.max(0, column.width - x)
                    elide: Text.ElideRight
                    anchors.baseline: figure.baseline
                    text: card.value.unitLabel || ""
                    font: AppTypography.cardUnit.font
                    color: AppTypography.cardUnit.color
                }
            }
            Item { width: 1; height: card.exactLine ? 2 : 0 }
            VText {
                objectName: "report-value-exact"
                visible: !!card.exactLine
                width: column.width
                elide: Text.ElideRight
                text: card.exactLine || ""
                color: ReportWidgets.grey
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(12 * AppTypography.scale))
            }
            Item { width: 1; height: 4 }
            Flow {
                width: column.width
                spacing: 8
                VText {
                    objectName: "report-value-subtitle"
                    visible: text !== ""
                    width: Math.min(implicitWidth, column.width)
                    wrapMode: Text.WordWrap
                    text: card.value.subtitle || ""
                    color: ReportWidgets.grey
                    font.family: AppTypography.family
                    font.pixelSize: Math.max(1, Math.round(12 * AppTypography.scale))
                }
                Rectangle {
                    objectName: "report-value-change"
                    readonly property bool positive: card.value.isPositive !== false
                    visible: ReportWidgets.showsChange(card.value.change || "")
                    width: changeText.implicitWidth + 12
                    height: changeText.implicitHeight + 4
                    radius: 6
                    color: ReportWidgets.changeFill(positive)
                    VText {
                        id: changeText
                        objectName: "report-value-change-text"
                        x: 6
                        y: 2
                        text: card.value.change || ""
                        color: ReportWidgets.changeColour(parent.positive)
                        font.family: AppTypography.family
                        font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
                        font.weight: Font.DemiBold
                    }
                }
            }
            Item { width: 1; height: card.comparisonLine ? 4 : 0 }
            VText {
                objectName: "report-value-comparison"
                visible: !!card.comparisonLine
                width: column.width
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: card.comparisonLine || ""
                color: ReportWidgets.grey
                font.family: AppTypography.family
                font.pixelSize: Math.max(1, Math.round(12 * AppTypography.scale))
            }
        }

        VButton {
            id: info
            objectName: "report-value-info"
            visible: card.metricMeta !== null && card.metricMeta !== undefined
            anchors.right: parent.right
            role: VButton.Icon
            look: DashLooks.info
            accessibleName: DashKit.infoButtonName(card.metricMeta)
            onTapped: DashLooks.showInfo(info, card.metricMeta, card.fromText, card.toText)
        }
    }
}
