import QtQuick
import Velmora
import Velmora.DashboardCards

// The home dashboard's "Your money" block, 20 in from each side: money to collect beside money to pay, the
// ageing of the chosen side, then the top sellers; nothing for an empty company.
// The outstanding card's key holds the company alone, so it keeps its state across refreshes; the top
// sellers' key holds the strip's refresh generation and the company type, so they start afresh.
// Until the strip and its cards are built, each place holds a placeholder card under its key.
//   companyGuid, companyName, refreshCount; refreshGeneration and companyTypeId: the strip's parts
Item {
    id: section
    objectName: "home-your-money"
    property string companyGuid: ""
    property string companyName: ""
    property int refreshCount: 0
    // The strip raises its generation on every refresh or change of source.
    property int refreshGeneration: 0
    property var companyTypeId: null
    onRefreshCountChanged: refreshGeneration++
    readonly property bool shown: companyGuid !== ""
    readonly property string outstandingKey: HomeMoney.outstandingKey(companyGuid)
    readonly property string topSellersKey: HomeMoney.topSellersKey(companyGuid, refreshGeneration, companyTypeId)
    implicitWidth: 390
    implicitHeight: shown ? strip.implicitHeight : 0
    visible: shown

    Item {
        id: strip
        objectName: "home-usp-strip"
        visible: section.shown
        x: 20
        width: Math.max(0, section.width - 40)
        implicitHeight: outstanding.count > 0 ? outstanding.itemAt(0).implicitHeight : 0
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
                // The outstanding card's layout: its tiles row, its ageing card, then the top sellers.
                Row {
                    objectName: "home-os-tiles"
                    width: layout.width
                    spacing: 12
                    HomeMoneyTileSkeleton { objectName: "home-os-collect"; width: (layout.width - 12) / 2 }
                    HomeMoneyTileSkeleton { objectName: "home-os-pay"; width: (layout.width - 12) / 2 }
                }
                HomeMoneyCard {
                    objectName: "home-os-ageing"
                    width: layout.width
                    gap: 12
                    HomeMoneyCardTitle { title: "Ageing · Money to collect" }
                    HomeUspSkeleton { implicitHeight: 132 }
                }
                Item {
                    id: topPlace
                    width: layout.width
                    implicitHeight: top.count > 0 ? top.itemAt(0).implicitHeight : 0
                    height: implicitHeight
                    Repeater {
                        id: top
                        model: [section.topSellersKey]
                        delegate: HomeMoneyCard {
                            required property string modelData
                            objectName: modelData
                            width: topPlace.width
                            gap: 12
                            HomeMoneyCardTitle { title: "Top sellers" }
                            HomeUspSkeleton { implicitHeight: 150 }
                        }
                    }
                }
            }
        }
    }
}
