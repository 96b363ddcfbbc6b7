import QtQuick
import Velmora
import Velmora.Charts

// Sales beside purchase for the same months in the chosen kind: the chart 220 high and, 12 under it, the
// centred Sales / Purchase legend; the pie shows its totals in a column beside it instead.
Item {
    id: combo
    property int chartType: 0
    property var points: null
    readonly property alias comboState: st
    implicitWidth: 320
    implicitHeight: column.implicitHeight

    SalesPurchaseComboState {
        id: st
        chartType: combo.chartType
        points: combo.points
    }

    Column {
        id: column
        width: combo.width
        spacing: 12

        Item {
            objectName: "sales-purchase-box"
            width: column.width
            height: 220

            VText {
                objectName: "sales-purchase-message"
                visible: st.message !== ""
                anchors.centerIn: parent
                text: st.message
                font: AppTypography.itemSubtitle.font
                color: ReportWidgets.grey
            }
            ChartPaint {
                id: paint
                objectName: "sales-purchase-paint"
                width: st.pie ? Math.max(0, parent.width - side.width - 12) : parent.width
                height: parent.height
                visible: st.message === ""
                source: st
            }
            ChartTipOverlay {
                anchors.fill: paint
                visible: st.message === "" && !st.pie
                paint: paint
            }
            Column {
                id: side
                objectName: "sales-purchase-pie-totals"
                visible: st.pie
                width: visible ? implicitWidth : 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: [{ label: "Sales", color: AppColors.accentBlue, total: st.salesTotal },
                            { label: "Purchase", color: AppColors.purchaseAmber, total: st.purchaseTotal }]
                    delegate: Column {
                        id: columnDelegate
                        required property var modelData
                        required property int index
                        spacing: 4
                        topPadding: index > 0 ? 12 : 0
                        Row {
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10
                                height: 10
                                radius: 2
                                color: columnDelegate.modelData.color
                            }
                            VText {
                                text: columnDelegate.modelData.label
                                font: AppTypography.chartLegendLabel.font
                                color: AppTypography.chartLegendLabel.color
                            }
                        }
                        VText {
                            objectName: "sales-purchase-pie-total"
                            text: columnDelegate.modelData.total
                            font: AppTypography.chartLegendValue.font
                            color: AppTypography.chartLegendValue.color
                        }
                    }
                }
            }
        }

        Row {
            objectName: "sales-purchase-legend"
            visible: st.legendRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            Repeater {
                model: [{ label: "Sales", color: AppColors.accentBlue }, { label: "Purchase", color: AppColors.purchaseAmber }]
                delegate: Row {
                    id: rowDelegate
                    required property var modelData
                    spacing: 4
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        radius: 3
                        color: rowDelegate.modelData.color
                    }
                    VText {
                        text: rowDelegate.modelData.label
                        font: AppTypography.chartLegendLabel.font
                        color: AppTypography.chartLegendLabel.color
                    }
                }
            }
        }
    }
}
