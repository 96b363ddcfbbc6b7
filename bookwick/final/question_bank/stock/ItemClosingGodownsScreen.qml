pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Final.StockQuestions

// One item's stock split by godown, a page of godowns at a time, from the item closing screen's reply.
//   start: the reply and call the item closing screen hands over.
Item {
    id: screen
    objectName: "itemClosingGodownsScreen"
    property alias screenState: viewState
    property var start: undefined

    ItemClosingGodownsScreenState { id: viewState }
    Component.onCompleted: viewState.open({ start: start })
    Component.onDestruction: viewState.close()

    StockAnswerPage {
        anchors.fill: parent
        pageState: viewState
        prefix: "itemGodowns"
        busy: viewState.pageLoading
    }
}
