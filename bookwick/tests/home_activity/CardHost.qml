import QtQuick
import Velmora
import Velmora.Final.HomeActivity

// The recent-activity card on the home screen's page colour, as the phone dashboard places it.
Rectangle {
    id: host
    property alias screenState: card.screenState
    color: AppColors.background
    HomeRecentActivity {
        id: card
        x: (host.width - width) / 2
        y: 16
        width: Math.min(host.width - 32, 520)
        companyGuid: "co-1"
        companyName: "Sahyadri Traders"
        fromYmd: "20250401"
        toYmd: "20260331"
        refreshKey: "k|1"
    }
}
