pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.StockQuestions

// The items ranked by stock value at cost: the stock money screen over the item calls.
// Its inputs are declared here, so an opener by id hands them over as to any screen.
Item {
    id: screen
    objectName: "stockMoneyItemsScreen"
    property alias screenState: page.screenState
    property string companyGuid
    property string companyName
    property string asOnYmd
    property string toYmd

    property var api: undefined
    property var call: undefined
    property var rpc: undefined

    StockMoneyScreen {
        id: page
        anchors.fill: parent
        grouping: "items"
        companyGuid: screen.companyGuid; companyName: screen.companyName; asOnYmd: screen.asOnYmd; toYmd: screen.toYmd

        api: screen.api; call: screen.call; rpc: screen.rpc
    }
}
