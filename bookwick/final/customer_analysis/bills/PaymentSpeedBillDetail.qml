pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerBills

// A paid bill whose journey could not be verified: its days to pay and a note.
//   row (map or JSON text).
Rectangle {
    id: page
    objectName: "paymentSpeedBillDetail"
    property var row
    readonly property var ctx: AppTypography.context
    color: AppColors.page
    PaymentSpeedBillDetailState { id: detail }
    Component.onCompleted: detail.open({ row: row })
    Component.onDestruction: detail.setShown(false)
    PageBar { id: bar; look: QbLooks.bar; title: "Bill Journey"; titleName: "paymentSpeedBillTitle" }
    Column {
        x: 16
        y: bar.height + 16
        width: Math.min(page.width, 720) - 32
        spacing: 6
        VText { objectName: "payment-speed-bill-days"; width: parent.width; wrapMode: Text.Wrap; text: detail.daysLine
                font: AppTypography.reportTitle(page.ctx).font; color: AppColors.ink }
        VText { width: parent.width; wrapMode: Text.Wrap; text: "Weighted for part-payments"
                font: AppTypography.reportBody(page.ctx).font; color: AppColors.ink }
        VText { objectName: "payment-speed-bill-as-on"; width: parent.width; wrapMode: Text.Wrap; text: detail.asOnLine
                font: AppTypography.reportBody(page.ctx).font; color: AppColors.ink }
        Item { width: 1; height: 12 }
        OnbEmpty { width: parent.width; text: "Bill journey could not be verified. Refresh this report." }
    }
}
