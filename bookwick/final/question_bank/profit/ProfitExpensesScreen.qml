pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// Running expenses of two periods: the change and its leaders, the biggest increases or the biggest
// expenses (top three or all), the rows reclassified from cost of sales. A row opens its ledger's parties.
//   companyGuid, companyName, fromYmd, toYmd, previousFromYmd, previousToYmd, wording, call.
ProfitPageFrame {
    id: screen
    objectName: "profitExpensesScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string previousFromYmd
    property string previousToYmd
    property string wording
    property var call: undefined
    bodyKey: "expense-scroll"
    title: "Profit"
    barActions: viewState.barActions
    onRefresh: viewState.retry()
    onTriggered: (name) => { if (name === "expense-info" && viewState.view === ProfitExpensesScreenState.Available) infoSheet.open() }
    readonly property bool stacked: 14 * AppTypography.scale > 20
    function rowTone(tone) { return tone === 1 ? AppColors.base(OnbKit.Expense) : tone === 2 ? AppColors.base(OnbKit.Income) : tone === 3 ? AppColors.base(3) : AppColors.ink }

    ProfitExpensesScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            previousFromYmd: previousFromYmd, previousToYmd: previousToYmd, wording: wording, call: call })
    QbInformationSheet { id: infoSheet; title: "About this answer"; paragraphs: viewState.infoParagraphs }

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
    FinalBooksEndLine { objectName: "expense-books-end"; width: parent.width; visible: viewState.showBooksEnd; booksEndYmd: viewState.booksEndYmd }
    ProfitCard {
        objectName: "expense-error"
        visible: viewState.view === ProfitExpensesScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: "Expenses could not be compared."; wrapMode: Text.Wrap }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "expense-reload"; text: "Reload"; onTapped: viewState.retry() }
    }
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.view === ProfitExpensesScreenState.Loading
    }
    ProfitCard {
        objectName: "expense-unavailable"
        visible: viewState.view === ProfitExpensesScreenState.Unavailable
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "expense-hero-card"
        visible: viewState.view === ProfitExpensesScreenState.Available
        StyledText { role: "reportKicker"; width: parent.width; text: "Running expenses" }
        StyledText { objectName: "expense-hero"; role: "reportHero"; width: parent.width; text: viewState.hero.current || ""; wrapMode: Text.Wrap }
        ProfitPair {
            objectName: "expense-hero-change"
            label: viewState.hero.earlier || ""
            value: viewState.hero.change || ""
            valueColor: viewState.hero.changeTone === -2 ? AppColors.ink : AppColors.deltaColor(1, viewState.hero.changeTone || 0)
        }
        StyledText { role: "reportKicker"; visible: text !== ""; width: parent.width; text: viewState.hero.notice || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "expense-leaders"; role: "reportBody"; width: parent.width; text: viewState.hero.leaders || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "expense-other"; role: "reportBody"; visible: text !== ""; width: parent.width; text: viewState.hero.other || ""; wrapMode: Text.Wrap }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        ProfitPair { objectName: "expense-share"; label: "As a share of sales"; value: viewState.hero.shareLine || "" }
    }
    ProfitCard {
        objectName: "expense-ranking"
        visible: viewState.view === ProfitExpensesScreenState.Available
        Grid {
            width: parent.width
            columns: screen.stacked ? 1 : 2
            Repeater {
                model: [{ label: "Biggest increases", largest: false }, { label: "Biggest expenses", largest: true }]
                delegate: Item {
                    id: tab
                    required property var modelData
                    readonly property bool chosen: viewState.largest === modelData.largest
                    objectName: modelData.largest ? "expense-mode-largest" : "expense-mode-increases"
                    width: screen.stacked ? parent.width : parent.width / 2
                    height: Math.max(44, tabText.implicitHeight + 14)
                    StyledText {
                        id: tabText
                        anchors.centerIn: parent
                        width: parent.width - 8
                        horizontalAlignment: Text.AlignHCenter
                        role: "reportBody"
                        tint: tab.chosen ? AppColors.accent : AppColors.muted
                        text: tab.modelData.label
                        wrapMode: Text.Wrap
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: tab.chosen ? 2 : 1; color: tab.chosen ? AppColors.accent : AppColors.border }
                    VTapArea { onTapped: viewState.chooseLargest(tab.modelData.largest) }
                }
            }
        }
        StyledText { role: "reportKicker"; width: parent.width; text: viewState.legend; wrapMode: Text.Wrap }
        StyledText { objectName: "expense-none"; visible: viewState.ranking.count === 0; role: "reportBody"; width: parent.width; text: "No running expense entries in these periods."; wrapMode: Text.Wrap }
        Repeater {
            model: viewState.ranking
            delegate: Item {
                id: erow
                required property string key
                required property string guid
                required property string label
                required property string leftText
                required property string rightText
                required property double bar
                required property int tone
                objectName: key
                width: parent.width
                height: ecol.implicitHeight + 8
                Column {
                    id: ecol
                    width: parent.width
                    spacing: 4
                    StyledText { role: "reportBody"; width: parent.width; text: erow.label; wrapMode: Text.Wrap }
                    Rectangle {
                        width: parent.width
                        height: 5
                        radius: 4
                        color: AppColors.border
                        Rectangle { width: parent.width * erow.bar; height: parent.height; radius: 4; color: AppColors.shade(1, 1, 3) }
                    }
                    ProfitPair { label: erow.leftText; value: erow.rightText; valueColor: screen.rowTone(erow.tone) }
                }
                VTapArea { onTapped: viewState.openLedger(erow.guid) }
            }
        }
        VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            objectName: "expense-show-all"
            visible: viewState.showAllLabel !== ""
            text: viewState.showAllLabel
            onTapped: viewState.toggleShowAll()
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        ProfitPair { objectName: "expense-total"; label: viewState.totalLabel; value: viewState.totalValue }
    }
    ProfitCard {
        objectName: "expense-reclassified"
        visible: viewState.view === ProfitExpensesScreenState.Available && viewState.adjustments.count > 0
        StyledText { role: "reportSection"; width: parent.width; text: "Reclassified from cost of sales"; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; visible: text !== ""; width: parent.width; text: viewState.adjustmentsInfo; wrapMode: Text.Wrap }
        Repeater {
            model: viewState.adjustments
            delegate: Item {
                id: adj
                required property string key
                required property string guid
                required property string label
                required property string leftText
                required property string rightText
                objectName: key
                width: parent.width
                height: acol.implicitHeight + 8
                Column {
                    id: acol
                    width: parent.width
                    StyledText { role: "reportBody"; width: parent.width; text: adj.label; wrapMode: Text.Wrap }
                    ProfitPair { label: adj.leftText; value: adj.rightText }
                }
                VTapArea { onTapped: viewState.openAdjustment(adj.guid) }
            }
        }
    }
    StyledText { objectName: "expense-scope"; visible: viewState.view === ProfitExpensesScreenState.Available; role: "reportKicker"; width: parent.width; text: viewState.scopeInfo; wrapMode: Text.Wrap }
    Repeater {
        model: viewState.view === ProfitExpensesScreenState.Available ? viewState.notes : []
        delegate: StyledText { required property string modelData; role: "reportBody"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
    }
}
