import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// The profit margins of two periods: each level's share of sales and direct income, earlier → now, and the
// door to either period's full statement. The state checks the reply and words every line.
//   companyGuid, companyName, fromYmd, toYmd, wording, call.
ProfitPageFrame {
    id: screen
    objectName: "profitMarginScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string wording
    property var call: undefined
    title: viewState.title
    onRefresh: viewState.retry()

    ProfitMarginScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            wording: wording, call: call })

    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    FinalComparisonDateControl {
        width: parent.width
        selection: viewState.period
        comparison: viewState.comparison
        compare: true
        latestYmd: viewState.booksEndYmd
        onMainChosen: (period) => viewState.chooseMain(period)
        onComparisonChosen: (period) => viewState.chooseComparison(period)
    }
    FinalBooksEndLine { width: parent.width; visible: viewState.showBooksEnd; booksEndYmd: viewState.booksEndYmd }
    BusyIndicator {
        objectName: "profitMarginLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profitMarginError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        ProfitTextButton { objectName: "profitMarginRetry"; label: "Try again"; onTapped: viewState.retry() }
    }
    StyledText {
        objectName: "profitMarginUnavailable"
        role: "reportBody"
        visible: viewState.status === ScreenState.Loaded && !viewState.available
        width: parent.width
        text: viewState.unavailableText
        wrapMode: Text.Wrap
    }
    ProfitCard {
        objectName: "profitMargins"
        visible: viewState.available
        StyledText { role: "reportSection"; width: parent.width; text: "Margins · % of sales and direct income"; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: viewState.beforeLabel + " → " + viewState.nowLabel; wrapMode: Text.Wrap }
        // Six levels, inside a page that scrolls as a whole.
        Repeater {
            model: viewState.levels
            delegate: Column {
                required property string key
                required property string label
                required property string previous
                required property string current
                required property string amounts
                objectName: key
                width: parent.width
                Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
                ProfitPair { label: parent.label; sub: parent.amounts; value: parent.previous + " → " + parent.current }
            }
        }
    }
    ProfitTextButton {
        objectName: "profitMarginOpenNow"
        visible: viewState.available
        width: parent.width
        wrap: true
        label: "See the statement of " + viewState.nowLabel + " ›"
        onTapped: viewState.openStatement(true)
    }
    ProfitTextButton {
        objectName: "profitMarginOpenBefore"
        visible: viewState.available
        width: parent.width
        wrap: true
        label: "See the statement of " + viewState.beforeLabel + " ›"
        onTapped: viewState.openStatement(false)
    }
}
