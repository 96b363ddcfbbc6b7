pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The phone's sales page: under the "Sales" bar, the sales deck in its summary-with-contributions form, with
// the sales search over the recent sales placed between its total and contribution cards. The deck's
// explore, decline and ranked-row taps lead out through the page's state.
Rectangle {
    id: screen
    objectName: "phoneSalesDashboardScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property var fromDate
    property var toDate
    color: AppColors.background

    PhoneSalesDashboardState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.setInputs(companyGuid, companyName, fromDate, toDate)
        deck.setSource("qrc:/Velmora/OnbDecks/OnbSalesSwipe.qml", {
            "companyGuid": viewState.companyGuid,
            "repository": viewState.repository,
            "content": 2,
            "fromYmd": viewState.fromYmd,
            "toYmd": viewState.toYmd,
            "search": false,
            "exploreGiven": true,
            "declineGiven": true,
            "summaryExtras": footer
        })
    }
    Component.onDestruction: viewState.setShown(false)

    PageBar {
        id: bar
        width: parent.width
        title: "Sales"
    }

    Loader {
        id: deck
        objectName: "phone-sales-deck"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }
    Connections {
        target: deck.item
        ignoreUnknownSignals: true
        function onExploreRequested(section, from, to) { viewState.openExplore(section, from, to) }
        function onSalesDeclineRequested(from, to) { viewState.openDecline(from, to) }
        function onRowOpenRequested(kind, row, from, to) { viewState.openRankedRow(kind, row, from, to) }
    }

    // Built by the deck once its snapshot holds sales, for that snapshot's period.
    Component {
        id: footer
        Column {
            id: extras
            objectName: "phone-sales-footer"
            property var ctx
            property var snapshot: ({})
            readonly property bool hasSales: !!snapshot && !!snapshot.shown && snapshot.bills !== 0
            spacing: 12
            topPadding: 12
            SalesSearchSection {
                visible: extras.hasSales
                width: extras.width
                pageState: viewState
                companyGuid: viewState.companyGuid
                companyName: viewState.companyName
                fromYmd: extras.snapshot.fromYmd || ""
                toYmd: extras.snapshot.toYmd || ""
                periodLabel: extras.snapshot.periodLabel || ""
            }
            RecentSalesCard {
                visible: extras.hasSales
                width: extras.width
                pageState: viewState
                companyGuid: viewState.companyGuid
                companyName: viewState.companyName
                fromYmd: extras.snapshot.fromYmd || ""
                toYmd: extras.snapshot.toYmd || ""
            }
        }
    }
}
