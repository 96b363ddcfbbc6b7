pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// "How did my profit change?": the scoreboard of both periods, the notes, the seven lines the change came
// from and the footer. The state checks the reply and words every line; this lays them out.
//   companyGuid, companyName, fromYmd, toYmd, previousFromYmd, previousToYmd, wording, call.
ProfitPageFrame {
    id: screen
    objectName: "profitComparisonScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string previousFromYmd
    property string previousToYmd
    property string wording
    property var call: undefined
    title: viewState.title
    onRefresh: viewState.retry()

    ProfitComparisonScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            previousFromYmd: previousFromYmd, previousToYmd: previousToYmd, wording: wording,
                                            call: call })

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
    ProfitCard {
        objectName: "profitCompareLoading"
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
        BusyIndicator { running: parent.visible }
        StyledText { role: "reportBody"; text: "Comparing your profit…" }
    }
    ProfitCard {
        objectName: "profit-compare-error"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportSection"; width: parent.width; text: "Profit could not be compared."; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; text: "Check your connection and try again."; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profitCompareRetry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    ProfitCard {
        objectName: "profit-compare-unavailable"
        visible: viewState.status === ScreenState.Loaded && !viewState.answerShown
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profitCompareScoreboard"
        visible: viewState.answerShown
        StyledText { role: "reportBody"; width: parent.width; text: viewState.scoreboard.heading || ""; wrapMode: Text.Wrap }
        StyledText {
            objectName: "profitCompareHero"
            role: "reportHero"
            size: screen.width >= 360 ? 34 : 27
            tint: viewState.scoreboard.heroColor
            width: parent.width
            text: viewState.scoreboard.hero || ""
            wrapMode: Text.Wrap
        }
        Flow {
            width: parent.width
            StyledText { role: "reportBody"; text: "was " }
            StyledText { role: "reportBody"; weight: Font.Bold; text: viewState.scoreboard.was || "" }
            StyledText { role: "reportBody"; text: viewState.scoreboard.wasIn || ""; wrapMode: Text.Wrap }
        }
        Rectangle {
            objectName: "profitComparePill"
            width: Math.min(parent.width, pillText.implicitWidth + 24)
            height: pillText.implicitHeight + 10
            radius: height / 2
            color: viewState.scoreboard.pillFill
            StyledText {
                id: pillText
                role: "reportBody"
                weight: Font.Bold
                tint: viewState.scoreboard.pillInk
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                text: viewState.scoreboard.pill || ""
                wrapMode: Text.Wrap
            }
        }
        Repeater {
            // The two bars: the earlier period, then the main one.
            model: [
                { label: viewState.scoreboard.beforeLabel || "", amount: viewState.scoreboard.beforeAmount || "",
                  fraction: viewState.scoreboard.beforeFraction || 0, color: AppColors.muted },
                { label: viewState.scoreboard.nowLabel || "", amount: viewState.scoreboard.nowAmount || "",
                  fraction: viewState.scoreboard.nowFraction || 0, color: viewState.scoreboard.nowColor }
            ]
            delegate: Column {
                id: columnDelegate
                required property var modelData
                width: parent.width
                spacing: 4
                Item {
                    width: parent.width
                    height: Math.max(barLabel.implicitHeight, barAmount.implicitHeight)
                    StyledText { id: barLabel; role: "reportBody"; width: parent.width - barAmount.width - 8; text: columnDelegate.modelData.label; wrapMode: Text.Wrap }
                    StyledText { id: barAmount; role: "reportBody"; weight: Font.Bold; anchors.right: parent.right; text: columnDelegate.modelData.amount }
                }
                Rectangle {
                    width: parent.width
                    height: 6
                    radius: 3
                    color: AppColors.track
                    Rectangle { width: parent.width * columnDelegate.modelData.fraction; height: 6; radius: 3; color: columnDelegate.modelData.color }
                }
            }
        }
        StyledText { role: "reportKicker"; width: parent.width; text: viewState.scoreboard.basis || ""; wrapMode: Text.Wrap }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        ProfitPair { label: viewState.scoreboard.shareLabel || ""; value: viewState.scoreboard.share || "" }
    }
    ProfitCard {
        objectName: "profitCompareNotes"
        visible: viewState.answerShown && viewState.notes.length > 0
        Repeater {
            model: viewState.notes
            delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
    }
    ProfitCard {
        objectName: "profitCompareCameFrom"
        visible: viewState.answerShown
        StyledText { objectName: "profitCompareCameFromTitle"; role: "reportSection"; width: parent.width; text: viewState.cameFrom.title || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: viewState.cameFrom.caption || ""; wrapMode: Text.Wrap }
        // Seven lines in a fixed order, inside a page that scrolls as a whole.
        Repeater {
            model: viewState.lines
            delegate: Item {
                id: line
                required property string key
                required property string title
                required property string values
                required property string hint
                required property string effect
                required property string glyph
                required property color dotInk
                required property color dotFill
                objectName: key
                width: parent.width
                height: Math.max(44, texts.implicitHeight + 16)
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: title + " " + effect
                Keys.onReturnPressed: viewState.openLine(key.replace("profit-compare-line-", ""))
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                ProfitDot { id: marker; y: 10; glyph: line.glyph; ink: line.dotInk; fill: line.dotFill }
                Column {
                    id: texts
                    x: marker.width + 10
                    y: 8
                    width: parent.width - x - effectText.width - 28
                    StyledText { role: "reportBody"; weight: Font.DemiBold; width: parent.width; text: line.title; wrapMode: Text.Wrap }
                    StyledText { role: "reportKicker"; width: parent.width; text: line.values; wrapMode: Text.Wrap }
                    StyledText { role: "reportKicker"; width: parent.width; text: line.hint; wrapMode: Text.Wrap }
                }
                StyledText { id: effectText; role: "reportMetric"; y: 8; anchors.right: chevron.left; anchors.rightMargin: 6; text: line.effect }
                StyledText { id: chevron; role: "reportBody"; y: 8; anchors.right: parent.right; text: "›" }
                VFocusRing {}
                VTapArea { onTapped: viewState.openLine(line.key.replace("profit-compare-line-", "")) }
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        ProfitPair {
            objectName: "profitCompareTotal"
            label: viewState.cameFrom.totalLabel || ""
            value: viewState.cameFrom.total || ""
            valueColor: viewState.cameFrom.totalColor
        }
        StyledText {
            objectName: "profitCompareWarning"
            role: "reportBody"
            visible: text !== ""
            width: parent.width
            text: viewState.cameFrom.warning || ""
            wrapMode: Text.Wrap
        }
    }
    StyledText {
        objectName: "profitCompareFooter"
        role: "reportKicker"
        visible: viewState.answerShown
        width: parent.width
        text: viewState.cameFrom.footer || ""
        wrapMode: Text.Wrap
    }
}
