import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Sales

// The sales-by-place card on a page, as the dashboard holds it.
Rectangle {
    id: host
    color: AppColors.page
    property var call: undefined
    property alias card: placeCard
    Flickable {
        anchors.fill: parent
        contentHeight: placeCard.height + 32
        FinalSalesGeographyCard {
            id: placeCard
            x: 16; y: 16
            width: host.width - 32
            companyGuid: "C1"
            companyName: "Acme"
            fromDate: "20250401"
            toDate: "20260331"
            call: host.call
        }
    }
}
