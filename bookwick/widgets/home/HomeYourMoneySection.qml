pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards
import Velmora.Home

// The home dashboard's "Your money" block, 20 in from each side: money to collect beside money to pay, the
// ageing of the chosen side, then the top sellers; nothing for an empty company. The strip holds the
// company's sales reader, its type and a revision that makes the cards start over.
// The outstanding card's key holds the company alone, so it keeps its state (the side the user chose)
// across refreshes and only reloads for the strip's new revision; the top sellers' key holds the revision
// and the company type, so they start afresh. What the cards open goes to the navigator.
//   companyGuid, companyName, refreshCount
Item {
    id: section
    objectName: "home-your-money"
    property string companyGuid: ""
    property string companyName: ""
    property int refreshCount: 0
    readonly property bool shown: companyGuid !== ""
    // The strip's parts: its revision and the company type once known.
    readonly property int refreshGeneration: stripState.revision
    readonly property var companyTypeId: stripState.companyType !== "" ? stripState.companyType : null
    readonly property string outstandingKey: HomeMoney.outstandingKey(companyGuid)
    readonly property string topSellersKey: HomeMoney.topSellersKey(companyGuid, refreshGeneration, companyTypeId)
    implicitWidth: 390
    implicitHeight: shown ? strip.implicitHeight : 0
    visible: shown

    HomeUspStripState {
        id: stripState
        companyGuid: section.companyGuid
        refreshTick: section.refreshCount
    }
    Component.onCompleted: stripState.start()
    Component.onDestruction: stripState.stop()

    Item {
        id: strip
        objectName: "home-usp-strip"
        visible: section.shown
        x: 20
        width: Math.max(0, section.width - 40)
        implicitHeight: outstanding.count > 0 && outstanding.itemAt(0) ? outstanding.itemAt(0).implicitHeight : 0
        height: implicitHeight

        // A keyed place: a new key makes a new card with a fresh state.
        Repeater {
            id: outstanding
            model: section.shown ? [section.outstandingKey] : []
            delegate: Column {
                id: layout
                required property string modelData
                objectName: modelData
                width: strip.width
                spacing: 12
                HomeOutstandingCardState {
                    id: osState
                    companyGuid: section.companyGuid
                    companyName: section.companyName
                    reloadToken: section.refreshGeneration
                }
                Component.onCompleted: osState.start()
                Component.onDestruction: osState.stop()
                Connections {
                    target: osState
                    function onOpenRequested(id, args) { Navigator.open(id, args) }
                }
                // The outstanding card's layout: its tiles row, its ageing card, then the top sellers.
                HomeOutstandingTiles { width: layout.width; state: osState }
                HomeOutstandingAgeing { width: layout.width; state: osState }
                Item {
                    id: topPlace
                    width: layout.width
                    implicitHeight: top.count > 0 && top.itemAt(0) ? top.itemAt(0).implicitHeight : 0
                    height: implicitHeight
                    Repeater {
                        id: top
                        // Made once the strip has its sales reader.
                        model: stripState.sales ? [section.topSellersKey] : []
                        delegate: Item {
                            id: topCard
                            required property string modelData
                            objectName: modelData
                            width: topPlace.width
                            implicitHeight: topView.implicitHeight
                            height: implicitHeight
                            HomeTopSellersCardState {
                                id: topState
                                sales: stripState.sales
                                companyGuid: section.companyGuid
                                companyName: section.companyName
                                companyType: stripState.companyType
                            }
                            Component.onCompleted: topState.start()
                            Component.onDestruction: topState.stop()
                            Connections {
                                target: topState
                                function onOpenRequested(id, args) { Navigator.open(id, args) }
                            }
                            HomeTopSellersCard { id: topView; width: topCard.width; state: topState }
                        }
                    }
                }
            }
        }
    }
}
