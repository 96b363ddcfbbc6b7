import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The history on a page, 16 in from its edges.
Rectangle {
    id: host
    property alias historyState: history.historyState
    color: AppColors.page
    CashBankBalanceHistory {
        id: history
        x: 16
        y: 16
        width: host.width - 32
    }
}
