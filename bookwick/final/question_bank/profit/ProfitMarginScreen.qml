pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// The profit margins of two periods: one level's hero and the figures behind it, or all levels side by side,
// from which one opens; either period's statement opens with its answer in hand. The state words every line.
//   companyGuid, companyName, fromYmd, toYmd, wording, listingId, defaults, call.
ProfitPageFrame {
    id: screen
    objectName: "profitMarginScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string wording
    property string listingId
    property var defaults: undefined
    property var call: undefined
    readonly property bool large: 14 * AppTypography.scale > 19
    function toneColor(tone) { return tone === 1 ? AppColors.deltaColor(OnbKit.Income, 1) : tone === 2 ? AppColors.deltaColor(OnbKit.Income, -1) : AppColors.muted }
    // A back while a level is open shows the table again.
    function takeBack() { return viewState.takeBack() }
    title: viewState.title
    bodyKey: "profit-margin-scroll"
    onRefresh: viewState.retry()
    Keys.onEscapePressed: (event) => { event.accepted = viewState.takeBack() }

    ProfitMarginScreenState {
        id: viewState
        onJumpRequested: (offset) => Later.call(() => { if (viewState.shown) screen.jumpTo(offset) })
    }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            wording: wording, listingId: listingId, defaults: defaults, call: call })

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
    VButton {
        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        objectName: "profit-margin-clear"
        visible: viewState.levelSelected
        text: "‹ All levels"
        onTapped: viewState.select("")
    }
    BusyIndicator {
        objectName: "profitMarginLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profitMarginError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: "Profit margins could not be shown."; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profitMarginRetry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    ProfitCard {
        objectName: "profitMarginUnavailable"
        visible: viewState.status === ScreenState.Loaded && !viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profit-margin-hero"
        visible: viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.hero.heading || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportHero"; width: parent.width; text: viewState.hero.figure || ""; wrapMode: Text.Wrap }
        Flow {
            width: parent.width
            spacing: 12
            StyledText { role: "reportBody"; text: viewState.hero.earlier || "" }
            StyledText { objectName: "profit-margin-hero-points"; role: "reportMetric"; tint: screen.toneColor(viewState.hero.tone || 0); text: viewState.hero.points || "" }
        }
        StyledText { role: "reportKicker"; width: parent.width; visible: text !== ""; text: viewState.hero.note || ""; wrapMode: Text.Wrap }
    }
    // All levels side by side.
    ProfitCard {
        objectName: "profit-margin-table"
        visible: viewState.showTable
        spacing: 0
        StyledText { role: "reportSection"; width: parent.width; text: "Margins side by side" }
        Item { width: 1; height: 12 }
        Item {
            width: parent.width
            height: marginHead.implicitHeight
            StyledText { id: marginHead; role: "reportKicker"; text: "Margin %" }
            StyledText { visible: !screen.large; x: parent.width / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; role: "reportKicker"; tint: AppColors.muted; text: "Earlier" }
            StyledText { visible: !screen.large; x: parent.width * 2 / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; role: "reportKicker"; tint: AppColors.base(OnbKit.Income); text: "Main" }
        }
        Repeater {
            model: viewState.levels
            delegate: Item {
                id: levelRow
                required property string key
                required property string head
                required property string label
                required property string previous
                required property string current
                required property string points
                required property int tone
                objectName: key
                width: parent.width
                height: rowCol.implicitHeight + 32
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: label
                Keys.onReturnPressed: viewState.select(head, screen.contentY)
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                Column {
                    id: rowCol
                    y: 16
                    width: parent.width
                    Item {
                        visible: !screen.large
                        width: parent.width
                        height: visible ? Math.max(wideLabel.implicitHeight, 20) : 0
                        StyledText { id: wideLabel; role: "reportName"; width: parent.width / 3; text: levelRow.label; wrapMode: Text.Wrap }
                        StyledText { x: parent.width / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; role: "reportMetric"; weight: Font.Bold; tint: AppColors.muted; text: levelRow.previous }
                        StyledText { x: parent.width * 2 / 3; width: parent.width / 3; horizontalAlignment: Text.AlignRight; role: "reportMetric"; weight: Font.Bold; tint: AppColors.base(OnbKit.Income); text: levelRow.current }
                    }
                    Column {
                        visible: screen.large
                        width: parent.width
                        spacing: 12
                        StyledText { role: "reportName"; width: parent.width; text: levelRow.label; wrapMode: Text.Wrap }
                        ProfitPair { label: "Earlier"; value: levelRow.previous; valueColor: AppColors.muted }
                        ProfitPair { label: "Main"; value: levelRow.current; valueColor: AppColors.base(OnbKit.Income) }
                    }
                    Item { width: 1; height: 8 }
                    StyledText { width: parent.width; horizontalAlignment: Text.AlignRight; role: "reportMetric"; tint: screen.toneColor(levelRow.tone); text: levelRow.points; wrapMode: Text.Wrap }
                }
                VFocusRing {}
                VTapArea { onTapped: viewState.select(levelRow.head, screen.contentY) }
            }
        }
    }
    // The figures behind one level's margin.
    ProfitCard {
        objectName: "profit-margin-details"
        visible: viewState.available && !viewState.showTable
        StyledText { role: "reportSection"; width: parent.width; text: "Figures behind the margin" }
        Repeater {
            model: viewState.details
            delegate: Column {
                id: section
                required property string key
                required property string name
                required property string dates
                required property string label
                required property string amount
                required property string trade
                required property string margin
                required property bool current
                objectName: key
                width: parent.width
                spacing: 12
                Item { width: 1; height: 6 }
                StyledText { role: "reportTitle"; size: 16; width: parent.width; text: section.name }
                StyledText { role: "reportKicker"; width: parent.width; text: section.dates; wrapMode: Text.Wrap }
                ProfitPair { label: section.label; value: section.amount }
                ProfitPair { label: "Sales & direct income"; value: section.trade }
                ProfitPair { label: "Margin"; value: section.margin }
                VButton {
                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                    objectName: section.current ? "profitMarginOpenNow" : "profitMarginOpenBefore"
                    text: "See supporting figures ›"
                    onTapped: viewState.openStatement(section.current)
                }
            }
        }
    }
    StyledText { objectName: "profit-margin-tax-note"; role: "reportKicker"; width: parent.width; visible: viewState.available && text !== ""; text: viewState.taxNote; wrapMode: Text.Wrap }
    StyledText { role: "reportKicker"; width: parent.width; visible: viewState.available; text: "Percentages use sales and direct income. A change from 5% to 4% is a fall of 1 percentage point."; wrapMode: Text.Wrap }
    Repeater {
        model: viewState.available ? viewState.notes : []
        delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
    }
}
