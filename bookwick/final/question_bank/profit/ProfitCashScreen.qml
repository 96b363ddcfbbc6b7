pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// "Where is my profit?": profit in books beside the change in cash and bank, the working-capital cards, the
// other movements and the door to the full calculation. The state checks the reply and words every line.
//   companyGuid, companyName, fromYmd, toYmd, call.
ProfitPageFrame {
    id: screen
    objectName: "profitCashScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    title: "Profit"
    barActions: viewState.barActions
    onRefresh: viewState.retry()
    onTriggered: (name) => { if (name === "profitCashInfo") viewState.about() }

    ProfitCashScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, call: call })
    readonly property bool sideBySide: bodyWidth >= 300 && 14 * AppTypography.scale <= 20

    StyledText { role: "reportTitle"; width: parent.width; text: "Where is my profit?"; wrapMode: Text.Wrap }
    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    FinalDateControl {
        width: parent.width
        selection: viewState.period
        rangeKey: "final-date-applied"
        onPeriodChosen: (period) => viewState.choosePeriod(period)
    }
    BusyIndicator {
        objectName: "profitCashLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profitCashError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profitCashRetry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    ProfitCard {
        objectName: "profitCashReason"
        visible: viewState.status === ScreenState.Loaded && !viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.reasonText; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profitCashHeadline"
        visible: viewState.available
        Grid {
            width: parent.width
            columns: screen.sideBySide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16
            Repeater {
                // The two headline blocks: profit in books, then the money measure.
                model: [
                    { title: viewState.headline.profitTitle || "", compact: viewState.headline.profit || "", exact: viewState.headline.profitExact || "" },
                    { title: viewState.headline.moneyTitle || "", compact: viewState.headline.money || "", exact: viewState.headline.moneyExact || "" }
                ]
                delegate: Column {
                    id: columnDelegate
                    required property var modelData
                    width: screen.sideBySide ? (parent.width - 16) / 2 : parent.width
                    StyledText { role: "reportBody"; width: parent.width; text: columnDelegate.modelData.title; wrapMode: Text.Wrap }
                    StyledText { role: "reportHero"; size: 27; width: parent.width; text: columnDelegate.modelData.compact; wrapMode: Text.Wrap }
                    StyledText { role: "reportKicker"; width: parent.width; text: columnDelegate.modelData.exact; wrapMode: Text.Wrap }
                }
            }
        }
        StyledText { role: "reportKicker"; width: parent.width; text: "Cash + bank − overdraft · Book figures"; wrapMode: Text.Wrap }
    }
    ProfitCashLines {
        objectName: "profitCashLines"
        visible: viewState.available
        model: viewState.rows
        onTapped: (key) => viewState.tap(key)
    }
    VButton {
        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        objectName: "profitCashCalculation"
        visible: viewState.available
        text: "See the full calculation ›"
        onTapped: viewState.openCalculation()
    }
    StyledText {
        visible: viewState.available
        role: "reportKicker"
        width: parent.width
        text: "+ Add · − Deduct. Includes noncash book entries."
        wrapMode: Text.Wrap
    }
}
