import QtQuick
import Velmora
import Velmora.Charts

// The sales-purchase chart's grouped bars: sales in blue beside purchase in amber for each period.
Item {
    id: bars
    property var points: []
    readonly property alias barsState: st
    implicitWidth: 320
    implicitHeight: 220

    SalesPurchaseBarsState {
        id: st
        points: bars.points
    }
    VText {
        objectName: "sales-purchase-message"
        visible: st.message !== ""
        anchors.centerIn: parent
        text: st.message
        font: AppTypography.itemSubtitle.font
        color: AppColors.mutedText
    }
    ChartPaint {
        id: paint
        objectName: "sales-purchase-paint"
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
