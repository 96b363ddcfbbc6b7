import QtQuick
import Velmora
import Velmora.Report
import Velmora.BalanceChart

// The chart on a page, 16 in from its edges.
Rectangle {
    id: host
    property alias chartState: chart.chartState
    color: AppColors.page
    LedgerBalanceChart {
        id: chart
        x: 16
        y: 16
        width: host.width - 32
    }
}
