pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Profit

// How profit grew: the hero, the booked changes, the reconciliation, the doors to the detail pages and the
// notes. The state checks the reply and words every line.
//   companyGuid, companyName, fromYmd, toYmd, wording, call.
ProfitPageFrame {
    id: screen
    objectName: "profitGrowthScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string wording
    property var call: undefined
    title: "Profit"
    bodyKey: "profit-growth-scroll"
    barActions: viewState.barActions
    onRefresh: viewState.retry()
    onTriggered: (name) => { if (name === "profitGrowthInfo" && viewState.infoEnabled) viewState.openDetail("info") }

    ProfitGrowthScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            wording: wording, call: call })

    StyledText { role: "reportTitle"; width: parent.width; text: viewState.wording; visible: text !== ""; wrapMode: Text.Wrap }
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
        objectName: "profitGrowthLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profit-growth-error"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportSection"; width: parent.width; text: "Profit could not be compared."; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; text: "The answer is not available right now."; wrapMode: Text.Wrap }
        VButton { textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent); objectName: "profit-growth-reload"; text: "Reload"; onTapped: viewState.retry() }
    }
    ProfitCard {
        objectName: "profit-growth-unavailable"
        visible: viewState.status === ScreenState.Loaded && !viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.unavailableText; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profitGrowthHeroCard"
        visible: viewState.available
        StyledText { role: "reportBody"; width: parent.width; text: viewState.hero.heading || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profit-growth-hero"; role: "reportHero"; width: parent.width; text: viewState.hero.hero || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; text: viewState.hero.earlier || ""; wrapMode: Text.Wrap }
        Flow {
            width: parent.width
            spacing: 8
            ProfitGrowthMark { glyph: viewState.hero.mark || "—"; family: viewState.hero.markFamily || 0; direction: viewState.hero.direction || "" }
            StyledText { objectName: "profitGrowthEffect"; role: "reportMetric"; text: viewState.hero.effect || "" }
            StyledText { objectName: "profitGrowthPercent"; role: "reportBody"; visible: text !== ""; text: viewState.hero.percent || "" }
        }
        StyledText { objectName: "profitGrowthHeadline"; role: "reportTitle"; width: parent.width; text: viewState.hero.headline || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportBody"; width: parent.width; visible: text !== ""; text: viewState.hero.gross || ""; wrapMode: Text.Wrap }
        Flow {
            width: parent.width
            spacing: 16
            Column {
                width: Math.min(implicitWidth, parent.width)
                StyledText { role: "reportKicker"; text: viewState.hero.salesName || "" }
                StyledText { objectName: "profitGrowthSales"; role: "reportMetric"; text: viewState.hero.salesFigure || "" }
            }
            Column {
                width: Math.min(implicitWidth, parent.width)
                StyledText { role: "reportKicker"; text: "Profit margin" }
                StyledText { objectName: "profitGrowthMargin"; role: "reportMetric"; text: viewState.hero.margin || "" }
            }
        }
        StyledText { role: "reportKicker"; width: parent.width; text: "Margin is profit as a % of sales and direct income."; wrapMode: Text.Wrap }
    }
    ProfitCard {
        objectName: "profitGrowthBooked"
        visible: viewState.available
        spacing: 4
        StyledText { role: "reportSection"; width: parent.width; text: "Booked changes" }
        StyledText { role: "reportKicker"; width: parent.width; text: "+ Add · − Deduct\nEquals rows are subtotals."; wrapMode: Text.Wrap }
        Repeater {
            model: viewState.rows
            delegate: ProfitGrowthRow {
                required property string key
                required property string lineKey
                required property string glyph
                required property int family
                required property string direction
                required property string title
                required property string amounts
                required property string shares
                required property string effect
                required property bool subtotal
                required property bool opens
                objectName: key
                width: parent.width
                onTapped: viewState.openDetail(lineKey)
            }
        }
    }
    ProfitCard {
        objectName: "profit-growth-reconciliation"
        visible: viewState.available
        spacing: 4
        Repeater {
            model: viewState.reconciliation
            delegate: Item {
                id: reconciliationDelegate
                required property string key
                required property string label
                required property string amount
                required property bool subtotal
                objectName: key
                width: parent.width
                height: Math.max(recLabel.implicitHeight, recAmount.implicitHeight) + 8
                StyledText { id: recLabel; y: 4; role: reconciliationDelegate.subtotal ? "reportName" : "reportKicker"; width: parent.width - recAmount.implicitWidth - 12; text: reconciliationDelegate.label; wrapMode: Text.Wrap }
                StyledText { id: recAmount; y: 4; role: "reportMetric"; weight: Font.Bold; anchors.right: parent.right; text: reconciliationDelegate.amount }
            }
        }
    }
    Repeater {
        model: viewState.available ? [["bridge", "How these changes explain profit"], ["periods", "See both periods"]] : []
        delegate: VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            required property var modelData
            objectName: "profit-growth-" + modelData[0]
            width: parent.width
            wrap: true
            text: modelData[1] + "  ›"
            onTapped: viewState.openDetail(modelData[0])
        }
    }
    Repeater {
        model: viewState.available ? viewState.notes : []
        delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
    }
    StyledText { objectName: "profitGrowthTax"; role: "reportKicker"; width: parent.width; visible: viewState.available && text !== ""; text: viewState.taxNote; wrapMode: Text.Wrap }
    StyledText {
        role: "reportKicker"
        width: parent.width
        visible: viewState.available
        text: "Booked profit · sales before GST\nStock follows the same basis as your Profit answer."
        wrapMode: Text.Wrap
    }
}
