import QtQuick
import Velmora
import Velmora.Home

// The search view on the app's page colour, as its hosts show it.
Rectangle {
    id: host
    property alias screenState: view.screenState
    property alias view: view
    color: AppColors.background
    NewHomeSearch {
        id: view
        anchors.fill: parent
        focus: true
        companyGuid: "C1"
        companyName: "Acme Traders"
        fromDate: new Date(2025, 3, 1)
        toDate: new Date(2026, 2, 31)
    }
}
