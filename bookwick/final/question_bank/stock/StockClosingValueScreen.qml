pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Final.StockQuestions

// What the closing stock is worth on a day, how the books record it, and the door to the godowns.
//   companyGuid, companyName, asOnYmd / toYmd, api / call / rpc, periodApi: as the router sends them.
Item {
    id: screen
    objectName: "stockClosingValueScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string asOnYmd
    property string toYmd
    property var api: undefined
    property var call: undefined
    property var rpc: undefined
    property bool periodApi: false

    StockClosingValueScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, asOnYmd: asOnYmd, toYmd: toYmd,
                                            api: api, call: call, rpc: rpc, periodApi: periodApi })
    Component.onDestruction: viewState.close()

    StockAnswerPage {
        anchors.fill: parent
        pageState: viewState
        prefix: "closingStock"
        failed: viewState.failed
        failureText: viewState.failureText
    }
}
