pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Profit

// A page under "Where is my profit?": the company and the period, then the lines the screen gave it.
//   page (the page's model, made by the screen).
ProfitPageFrame {
    id: screen
    objectName: "profitCashPage"
    property alias screenState: viewState
    property var page: undefined
    title: viewState.title

    ProfitCashPageState { id: viewState }
    Component.onCompleted: viewState.open(page)

    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    StyledText { role: "reportKicker"; width: parent.width; text: viewState.periodLine; wrapMode: Text.Wrap }
    StyledText {
        objectName: "profitCashPageHeading"
        visible: text !== ""
        role: "reportHero"
        size: 27
        width: parent.width
        horizontalAlignment: Text.AlignRight
        text: viewState.heading
        wrapMode: Text.Wrap
    }
    ProfitCashLines { objectName: "profitCashPageLines"; model: viewState.rows; onTapped: (key) => viewState.tap(key) }
    StyledText {
        objectName: "profitCashPageNote"
        visible: text !== ""
        role: "reportKicker"
        width: parent.width
        text: viewState.note
        wrapMode: Text.Wrap
    }
}
