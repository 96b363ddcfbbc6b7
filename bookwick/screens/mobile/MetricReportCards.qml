pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts
import Velmora.Report
import Velmora.Mobile

// The metric screen's cards over its state, in their order: the value card, the metric chart, Sales versus
// Purchase, the profit and loss heads and the margins. `capture` draws them as the PDF prints them (no info
// button, no dates, no chart-type choice, no fade); `comboType` is the Sales-versus-Purchase kind.
Column {
    id: cards
    property var st
    property bool capture: false
    property int comboType: 0
    property real cardSpacing: 16
    spacing: cardSpacing
    readonly property var cardItems: [valueCard, chartCard, comboCard, headsCard, marginsCard]

    ReportValueCard {
        id: valueCard
        objectName: cards.capture ? "capture-value-card" : "metric-value-card"
        width: cards.width
        value: cards.st.value
        iconSvg: cards.st.iconSvg
        iconBackground: cards.st.iconBackground
        metricMeta: cards.capture ? null : cards.st.meta
        fromText: cards.capture ? "" : cards.st.fromText
        toText: cards.capture ? "" : cards.st.toText
        exactLine: cards.st.exactLine
        comparisonLine: cards.st.comparisonLine
    }

    MetricCard {
        id: chartCard
        objectName: cards.capture ? "capture-chart-card" : "metric-chart-card"
        width: cards.width
        VText {
            objectName: "metric-chart-title"
            width: parent.width
            wrapMode: Text.WordWrap
            text: cards.st.chartTitle
            font: AppTypography.chartSectionTitle.font
            color: AppTypography.chartSectionTitle.color
        }
        ChartTypeSelector {
            objectName: "metric-chart-types"
            visible: !cards.capture
            width: parent.width
            height: visible ? implicitHeight : 0
            selected: cards.st.chartType
            onTypePicked: (type) => cards.st.setChartType(type)
        }
        Item {
            objectName: "metric-chart-empty"
            visible: cards.st.chartEmpty
            width: parent.width
            height: visible ? 200 : 0
            DataNaText {
                objectName: "metric-chart-na"
                visible: cards.st.withheld
                anchors.centerIn: parent
                color: ReportWidgets.grey
                font: AppTypography.itemSubtitle.font
            }
            VText {
                objectName: "metric-chart-no-data"
                visible: !cards.st.withheld
                anchors.centerIn: parent
                text: cards.st.emptyChartText
                color: ReportWidgets.grey
                font: AppTypography.itemSubtitle.font
            }
        }
        ReportChart {
            id: metricChart
            objectName: "metric-chart"
            visible: !cards.st.chartEmpty
            width: parent.width
            height: visible ? implicitHeight : 0
            chartHeight: 200
            chartType: cards.st.chartType
            points: cards.st.chartPoints
            legend: cards.st.chartLegend
            // A new kind fades in over 300 ms on the screen; the capture draws it at once.
            onChartTypeChanged: if (!cards.capture && !OnbMotion.animationsOff) fade.restart()
            NumberAnimation on opacity { id: fade; running: false; from: 0; to: 1; duration: 300 }
        }
        TextMetrics {
            id: legendMetrics
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(12 * AppTypography.scale))
            text: cards.st.legendLabel
        }
        ChartLegend {
            // One entry, centred: as wide as its swatch and word.
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 16 + Math.ceil(legendMetrics.advanceWidth) + 2)
            visible: cards.st.legendLabel !== ""
            items: [{ label: cards.st.legendLabel, color: cards.st.legendColor }]
        }
    }

    MetricCard {
        id: comboCard
        objectName: cards.capture ? "capture-combo-card" : "metric-combo-card"
        width: cards.width
        VText {
            text: "Sales vs Purchase"
            font: AppTypography.chartSectionTitle.font
            color: AppTypography.chartSectionTitle.color
        }
        VText {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Sales (Sales dashboard) and Net Purchase (purchase trend), months both answers return."
            font.pixelSize: 12 * AppTypography.scale
            color: ReportWidgets.grey
        }
        Item {
            visible: cards.st.comboNa
            width: parent.width
            height: visible ? 220 : 0
            DataNaText {
                objectName: "combo-data-na"
                anchors.centerIn: parent
                color: ReportWidgets.grey
                font: AppTypography.itemSubtitle.font
            }
        }
        SalesPurchaseComboChart {
            objectName: "metric-combo-chart"
            visible: !cards.st.comboNa
            width: parent.width
            height: visible ? implicitHeight : 0
            chartType: cards.comboType
            points: cards.st.comboPoints
        }
    }

    MetricCard {
        id: headsCard
        objectName: cards.capture ? "capture-heads-card" : "metric-heads-card"
        width: cards.width
        VText {
            text: "Profit and loss"
            font: AppTypography.chartSectionTitle.font
            color: AppTypography.chartSectionTitle.color
        }
        VText {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "What is my profit? (profit.net) for the selected dates"
            font.pixelSize: 12 * AppTypography.scale
            color: ReportWidgets.grey
        }
        Item {
            visible: cards.st.headsNa
            width: parent.width
            height: visible ? 80 : 0
            DataNaText {
                objectName: "profit-heads-data-na"
                anchors.centerIn: parent
                color: ReportWidgets.grey
                font: AppTypography.itemSubtitle.font
            }
        }
        Repeater {
            model: cards.st.heads
            delegate: Column {
                id: columnDelegate
                required property string label
                required property string amountText
                required property real fraction
                required property color barColor
                objectName: "profit-head-row"
                width: headsCard.width - 32
                spacing: 6
                Item {
                    width: parent.width
                    height: Math.max(headLabel.implicitHeight, headAmount.implicitHeight)
                    VText {
                        id: headLabel
                        objectName: "profit-head-label"
                        width: parent.width - headAmount.implicitWidth - 12
                        maximumLineCount: 2
                        wrapMode: Text.WordWrap
                        elide: Text.ElideRight
                        text: columnDelegate.label
                        color: AppColors.textPrimary
                        font: AppTypography.itemSubtitle.font
                    }
                    VText {
                        id: headAmount
                        objectName: "profit-head-amount"
                        anchors.right: parent.right
                        text: columnDelegate.amountText
                        color: AppColors.textPrimary
                        font.bold: true
                        font.pixelSize: 14 * AppTypography.scale
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 6
                    radius: 3
                    color: AppColors.chartGrid
                    Rectangle {
                        objectName: "profit-head-bar"
                        width: parent.width * columnDelegate.fraction
                        height: parent.height
                        radius: 3
                        color: columnDelegate.barColor
                    }
                }
            }
        }
    }

    MetricCard {
        id: marginsCard
        objectName: cards.capture ? "capture-margins-card" : "metric-margins-card"
        width: cards.width
        VText {
            text: "Margins"
            font: AppTypography.chartSectionTitle.font
            color: AppTypography.chartSectionTitle.color
        }
        VText {
            width: parent.width
            wrapMode: Text.WordWrap
            text: "Each as % of sales and direct income (profit levels)"
            font.pixelSize: 12 * AppTypography.scale
            color: ReportWidgets.grey
        }
        Item {
            visible: cards.st.marginsNa
            width: parent.width
            height: visible ? 60 : 0
            DataNaText {
                objectName: "profit-margins-data-na"
                anchors.centerIn: parent
                color: ReportWidgets.grey
                font: AppTypography.itemSubtitle.font
            }
        }
        Row {
            id: rings
            visible: !cards.st.marginsNa
            width: parent.width
            Repeater {
                id: ringRepeater
                model: cards.st.margins
                delegate: Column {
                    id: columnDelegate2
                    required property string label
                    required property string percentText
                    required property real fraction
                    required property color ringColor
                    required property bool na
                    objectName: "margin-ring"
                    width: rings.width / Math.max(1, ringRepeater.count)
                    spacing: 6
                    Canvas {
                        objectName: "margin-ring-canvas"
                        property real filled: columnDelegate2.fraction
                        property color tint: columnDelegate2.ringColor
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 56
                        height: 56
                        onFilledChanged: requestPaint()
                        onTintChanged: requestPaint()
                        onPaint: {
                            const ctx = getContext("2d")
                            ctx.reset()
                            ctx.lineWidth = 6
                            ctx.strokeStyle = AppColors.chartGrid
                            ctx.beginPath()
                            ctx.arc(28, 28, 25, 0, 2 * Math.PI)
                            ctx.stroke()
                            if (filled > 0) {
                                ctx.strokeStyle = tint
                                ctx.beginPath()
                                ctx.arc(28, 28, 25, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * filled)
                                ctx.stroke()
                            }
                        }
                    }
                    VText {
                        objectName: "margin-percent"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: columnDelegate2.percentText
                        color: AppColors.textPrimary
                        font.bold: true
                        font.pixelSize: 14 * AppTypography.scale
                        Accessible.name: columnDelegate2.na ? "Data not available" : columnDelegate2.percentText
                    }
                    VText {
                        objectName: "margin-label"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: columnDelegate2.label
                        color: ReportWidgets.grey
                        font.pixelSize: 12 * AppTypography.scale
                    }
                }
            }
        }
    }
}
