pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Final.StockQuestions

// One item's closing stock on a day: quantity, value and notes, and the door to its godowns.
//   companyGuid, companyName, itemGuid, itemLabel / itemName, asOnYmd / toYmd, api / call / rpc, periodApi.
Item {
    id: screen
    objectName: "stockItemClosingScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string itemGuid
    property string itemLabel
    property string itemName
    property string asOnYmd
    property string toYmd
    property string apiClass
    property var api: undefined
    property var call: undefined
    property var rpc: undefined
    property bool periodApi: false

    StockItemClosingScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, itemGuid: itemGuid,
                                            itemLabel: itemLabel, itemName: itemName, asOnYmd: asOnYmd, toYmd: toYmd,
                                            api: api, call: call, rpc: rpc, periodApi: periodApi })
    Component.onDestruction: viewState.close()

    StockAnswerPage {
        anchors.fill: parent
        pageState: viewState
        prefix: "itemClosing"
        failed: viewState.failed
        failureText: viewState.failureText
    }
}
