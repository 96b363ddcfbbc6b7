import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Expenses

// The home expenses card alone on a page, as the phone home hosts it.
Rectangle {
    color: AppColors.page
    Flickable {
        anchors.fill: parent
        contentHeight: card.height + 32
        HomeExpensesCard {
            id: card
            objectName: "home-expenses-co-0"
            y: 16
            x: 16
            width: Math.min(parent.width, 600) - 32
            companyGuid: "co"
            companyName: "Acme Traders"
            fromYmd: "20240401"
            toYmd: "20250331"
        }
    }
}
