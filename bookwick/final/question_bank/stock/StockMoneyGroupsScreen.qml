pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.StockQuestions

// The stock groups ranked by stock value at cost, and one group's items: the stock money screen in group mode.
// Its inputs are declared here, so an opener by id hands them over as to any screen.
Item {
    id: screen
    objectName: "stockMoneyGroupsScreen"
    property alias screenState: page.screenState
    property string companyGuid
    property string companyName
    property string asOnYmd
    property string toYmd
    property string groupGuid
    property string groupKey
    property string groupName
    property var api: undefined
    property var call: undefined
    property var rpc: undefined

    StockMoneyScreen {
        id: page
        anchors.fill: parent
        grouping: "groups"
        companyGuid: screen.companyGuid; companyName: screen.companyName; asOnYmd: screen.asOnYmd; toYmd: screen.toYmd
        groupGuid: screen.groupGuid; groupKey: screen.groupKey; groupName: screen.groupName
        api: screen.api; call: screen.call; rpc: screen.rpc
    }
}
