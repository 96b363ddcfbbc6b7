pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// Why profit changed: the net change with both periods, the biggest reasons each opening its page, the totals,
// the door to the full comparison and the notes. The state checks the reply and words every line.
//   companyGuid, companyName, fromYmd, toYmd, wording, call.
ProfitPageFrame {
    id: screen
    objectName: "profitChangeReasonsScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string wording
    property var call: undefined
    title: "Profit"
    barActions: viewState.barActions
    onRefresh: viewState.retry()
    onTriggered: (name) => { if (name === "profitReasonsInfo" && viewState.infoEnabled) info.open() }

    ProfitChangeReasonsScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            wording: wording, call: call })

    ProfitInfoDialog { id: info; title: "How this is calculated"; text: viewState.infoText }

    StyledText { role: "reportTitle"; width: parent.width; text: viewState.title; wrapMode: Text.Wrap }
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
        objectName: "profitReasonsLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profitReasonsError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "profitReasonsRetry"; text: "Retry"; onTapped: viewState.retry() }
    }
    StyledText {
        objectName: "profitReasonsUnavailable"
        role: "reportBody"
        visible: viewState.status === ScreenState.Loaded && !viewState.available
        width: parent.width
        text: viewState.unavailableText
        wrapMode: Text.Wrap
    }
    ProfitCard {
        objectName: "profitReasonsHero"
        visible: viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.hero.heading || "" }
        StyledText {
            objectName: "profitReasonsHeroFigure"
            role: "reportHero"
            size: AppTypography.scale > 1.3 ? 24 : 34
            width: parent.width
            text: viewState.hero.hero || ""
            wrapMode: Text.Wrap
        }
        Flow {
            width: parent.width
            spacing: 12
            StyledText { role: "reportBody"; text: viewState.hero.amounts || "" }
            StyledText {
                objectName: "profitReasonsPercent"
                role: "reportBody"
                visible: text !== ""
                tint: AppColors.base(viewState.hero.percentTone)
                text: viewState.hero.percent || ""
            }
        }
    }
    ProfitCard {
        objectName: "profitReasonsCard"
        visible: viewState.available
        StyledText { objectName: "profitReasonsHeading"; role: "reportSection"; width: parent.width; text: viewState.totals.heading || "" }
        StyledText { role: "reportKicker"; width: parent.width; text: "Impact on profit · largest first" }
        // A handful of reasons, inside a page that scrolls as a whole.
        Repeater {
            model: viewState.reasons
            delegate: Column {
                id: reasonRow
                required property string key
                required property int index
                required property string name
                required property string basis
                required property string effect
                required property real fraction
                required property bool raised
                required property color tone
                objectName: key
                width: parent.width
                spacing: 4
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Item {
                    width: parent.width
                    height: Math.max(44, rowTexts.implicitHeight + 8)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: reasonRow.name + " " + reasonRow.effect
                    Keys.onReturnPressed: viewState.openReason(reasonRow.index)
                    Column {
                        id: rowTexts
                        y: 4
                        width: parent.width - effectText.width - 8
                        spacing: 4
                        StyledText { role: "reportBody"; width: parent.width; text: reasonRow.name; wrapMode: Text.Wrap }
                        Rectangle { width: parent.width * reasonRow.fraction; height: 5; radius: 2; color: reasonRow.tone; opacity: 0.45 }
                        StyledText { role: "reportKicker"; visible: text !== ""; width: parent.width; text: reasonRow.basis; wrapMode: Text.Wrap }
                    }
                    StyledText { id: effectText; role: "reportMetric"; tint: reasonRow.tone; y: 4; anchors.right: parent.right; text: reasonRow.effect }
                    VFocusRing {}
                    VTapArea { onTapped: viewState.openReason(reasonRow.index) }
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        ProfitPair { objectName: "profitReasonsOther"; label: "Other changes combined"; value: viewState.totals.other || "" }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        ProfitPair { objectName: "profitReasonsNet"; label: "Net change in profit"; value: viewState.totals.net || "" }
    }
    VButton {
        role: VButton.Secondary; look: FinalLooks.pageAction
        objectName: "profitReasonsFull"
        visible: viewState.available
        width: parent.width
        text: "See full analysis  ›"
        onTapped: viewState.openFullAnalysis()
    }
    Repeater {
        model: viewState.available ? viewState.notes : []
        delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
    }
}
