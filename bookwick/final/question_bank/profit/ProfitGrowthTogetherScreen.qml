pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// Sales and profit growth together: the margin answer, both growth lines, both on one scale, the door to the
// full comparison and the notes.
//   companyGuid, companyName, fromYmd, toYmd, previousFromYmd, previousToYmd, wording, call.
ProfitPageFrame {
    id: screen
    objectName: "profitGrowthTogetherScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string previousFromYmd
    property string previousToYmd
    property string wording
    property var call: undefined
    readonly property bool stacked: 14 * AppTypography.scale > 19
    function toneColor(tone) { return tone === 1 ? AppColors.deltaColor(OnbKit.Income, 1) : tone === 2 ? AppColors.deltaColor(OnbKit.Income, -1) : AppColors.muted }
    title: "Sales & profit growth"
    bodyKey: "growth-together-scroll"
    onRefresh: viewState.retry()

    ProfitGrowthTogetherState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            previousFromYmd: previousFromYmd, previousToYmd: previousToYmd, wording: wording, call: call })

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
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "growth-together-error"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: "Sales and profit could not be compared."; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "growth-together-retry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    ProfitCard {
        objectName: "growth-together-unavailable"
        visible: viewState.status === ScreenState.Loaded && !viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "growth-together-answer"
        visible: viewState.available
        StyledText { role: "reportSection"; width: parent.width; text: viewState.answer.headline || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; text: "Net profit margin" }
        StyledText { role: "reportMetric"; width: parent.width; text: viewState.answer.margins || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "growth-together-margin-change"; role: "reportMetric"; width: parent.width; tint: screen.toneColor(viewState.answer.marginTone || 0); text: viewState.answer.marginDelta || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; visible: text !== ""; text: viewState.answer.marginNote || ""; wrapMode: Text.Wrap }
    }
    Repeater {
        model: viewState.available ? viewState.metrics : null
        delegate: ProfitCard {
            id: metric
            required property string key
            required property string label
            required property string earlier
            required property string main
            required property string delta
            required property int deltaTone
            required property string reason
            required property string change
            objectName: key
            StyledText { role: "reportSection"; width: parent.width; text: metric.label; wrapMode: Text.Wrap }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: [["Earlier", metric.earlier, AppColors.muted], ["Main", metric.main, AppColors.ink]]
                    delegate: Column {
                        id: columnDelegate
                        required property var modelData
                        width: screen.stacked ? metric.width - 32 : (metric.width - 32 - 12) / 2
                        StyledText { role: "reportKicker"; tint: columnDelegate.modelData[2]; text: columnDelegate.modelData[0] }
                        StyledText { role: "reportMetric"; tint: columnDelegate.modelData[2]; width: parent.width; horizontalAlignment: Text.AlignRight; text: columnDelegate.modelData[1]; wrapMode: Text.Wrap }
                    }
                }
            }
            StyledText { objectName: metric.key + "-delta"; role: "reportMetric"; tint: screen.toneColor(metric.deltaTone); text: metric.delta }
            StyledText { role: "reportKicker"; width: parent.width; visible: text !== ""; text: metric.reason; wrapMode: Text.Wrap }
            ProfitPair { label: "Change"; value: metric.change }
        }
    }
    ProfitCard {
        objectName: "growth-together-chart"
        visible: viewState.available
        StyledText { role: "reportSection"; width: parent.width; text: "Growth on the same scale" }
        StyledText { role: "reportBody"; width: parent.width; text: viewState.chart.basis || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; visible: viewState.chart.reasonShown; text: viewState.chart.reason || ""; wrapMode: Text.Wrap }
        Repeater {
            // The chart's few lines, all in sight on a page that scrolls as a whole.
            model: viewState.chartRows
            delegate: Column {
                id: chartRow
                required property string label
                required property var bars
                width: parent.width
                spacing: 4
                StyledText { role: "reportName"; width: parent.width; text: chartRow.label; wrapMode: Text.Wrap }
                Repeater {
                    model: chartRow.bars
                    delegate: Column {
                        id: bar
                        required property var modelData
                        readonly property color tone: modelData.main ? AppColors.base(OnbKit.Income) : AppColors.muted
                        objectName: modelData.key
                        width: chartRow.width
                        spacing: 2
                        Item {
                            width: parent.width
                            height: barName.implicitHeight
                            StyledText { id: barName; role: "reportKicker"; tint: bar.tone; text: bar.modelData.name }
                            StyledText { anchors.right: parent.right; role: "reportMetric"; weight: Font.Bold; tint: bar.tone; text: bar.modelData.index }
                        }
                        Rectangle {
                            width: parent.width
                            height: 6
                            radius: 3
                            color: AppColors.track
                            Rectangle { width: parent.width * bar.modelData.fraction; height: 6; radius: 3; color: bar.tone }
                        }
                    }
                }
            }
        }
    }
    VButton {
        role: VButton.Secondary; look: FinalLooks.pageAction
        objectName: "growth-together-analysis"
        visible: viewState.available
        width: parent.width
        text: "See full profit analysis ›"
        onTapped: viewState.openAnalysis()
    }
    StyledText { role: "reportBody"; tint: AppColors.muted; width: parent.width; visible: viewState.available && text !== ""; text: viewState.basis; wrapMode: Text.Wrap }
    Repeater {
        model: viewState.available ? viewState.notes : []
        delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
    }
}
