import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Home.CashBank

// The home card on a page, as the home screen places it: 16 in from the edges, at most 560 wide.
Rectangle {
    id: host
    property alias screenState: card.reportState
    property alias companyGuid: card.companyGuid
    property alias companyName: card.companyName
    property alias fromYmd: card.fromYmd
    property alias toYmd: card.toYmd
    property alias loadPeriodSummary: card.loadPeriodSummary
    property real cardWidth: Math.min(host.width - 32, 560)
    color: AppColors.page
    Flickable {
        anchors.fill: parent
        contentHeight: card.height + 32
        CashBankHomeReport {
            id: card
            x: 16
            y: 16
            width: host.cardWidth
        }
    }
}
