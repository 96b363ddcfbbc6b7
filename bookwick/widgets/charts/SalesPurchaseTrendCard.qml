import QtQuick
import Velmora
import Velmora.Charts
import Velmora.DashboardCards

// Net sales against net purchases month by month: the chart card with its legend and touch tips, or a
// message card when the rows are weeks or days ("NA") or hold nothing; nothing at all when both reads failed.
//   salesRows, purchaseRows: the months of each series (list models, SalesPurchaseTrend::model); hasTrendData;
//   insideSideBySide: set by a side-by-side pair, whose halves have no side margin.
Item {
    id: trend
    objectName: "trend-card"
    property var salesRows: null
    property var purchaseRows: null
    property bool hasTrendData: false
    property bool insideSideBySide: false
    readonly property alias trendState: st
    readonly property bool shown: st.kind !== SalesPurchaseTrendState.None
    implicitWidth: 360
    implicitHeight: shown ? card.implicitHeight : 0
    visible: shown

    SalesPurchaseTrendState {
        id: st
        salesRows: trend.salesRows
        purchaseRows: trend.purchaseRows
        hasTrendData: trend.hasTrendData
    }

    DashCard {
        id: card
        objectName: st.kind === SalesPurchaseTrendState.Chart ? "trend-chart-card" : "trend-message-card"
        visible: trend.shown
        width: trend.width
        height: implicitHeight
        title: "Sales vs Purchase Trend"
        insideSideBySide: trend.insideSideBySide

        Column {
            width: parent.width
            spacing: 8

            VText {
                objectName: "trend-subtitle"
                width: parent.width
                wrapMode: Text.WordWrap
                text: st.subtitle
                font: AppTypography.itemSubtitle.font
                color: AppColors.gstMutedText
            }
            Item {
                objectName: "trend-message-box"
                visible: st.kind !== SalesPurchaseTrendState.Chart
                width: parent.width
                height: visible ? 150 : 0
                VText {
                    objectName: "trend-message"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: st.message
                    color: AppColors.gstMutedText
                    font.family: AppTypography.family
                    font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
                    font.weight: Font.DemiBold
                }
            }
            Flow {
                objectName: "trend-legend"
                visible: st.kind === SalesPurchaseTrendState.Chart
                width: parent.width
                spacing: 16
                Repeater {
                    model: [{ label: "Sales", color: AppColors.accentBlue }, { label: "Purchase", color: AppColors.purchaseAmber }]
                    delegate: Row {
                        id: rowDelegate
                        required property var modelData
                        objectName: "trend-legend-chip"
                        spacing: 6
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 3
                            radius: 1.5
                            color: rowDelegate.modelData.color
                        }
                        VText {
                            text: rowDelegate.modelData.label
                            font: AppTypography.chartLegendLabel.font
                            color: AppColors.gstMutedText
                        }
                    }
                }
            }
            Item {
                objectName: "trend-chart-box"
                visible: st.kind === SalesPurchaseTrendState.Chart
                width: parent.width
                height: visible ? 140 + 12 * AppTypography.scale + 16 : 0
                ChartPaint {
                    id: paint
                    objectName: "trend-paint"
                    anchors.fill: parent
                    source: st
                }
                ChartTipOverlay {
                    anchors.fill: paint
                    paint: paint
                }
            }
        }
    }
}
