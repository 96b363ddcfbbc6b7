pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// Why this customer's sales moved (I6): the causes, or the two totals and the bridge; the explanation, the
// goods behind the change and the supporting bills. Drill keys go to `drillRequested`.
//   page: the CustomerAnalysisPageState.
Column {
    id: root
    property var page: null
    readonly property alias reportState: movement
    readonly property var lines: movement.lines
    readonly property real screenWidth: Window.width > 0 ? Window.width : width
    readonly property bool narrow: screenWidth < 480 || 14 * AppTypography.scale > 20
    signal drillRequested(string drillKey)
    // The report's "About" sheet, which the page holds.
    signal aboutRequested()
    objectName: "sales-movement-report"
    width: parent ? parent.width : 0
    spacing: 12

    SalesMovementReportState {
        id: movement
        page: root.page
        onDrillRequested: (key) => root.drillRequested(key)
    }

    StyledText {
        objectName: "sales-movement-frame"
        width: root.width
        role: "reportTitle"
        wrapMode: Text.Wrap
        text: movement.frameTitle
    }
    Item {
        visible: !movement.causes
        width: root.width
        height: Math.max(44, changeTitle.implicitHeight)
        StyledText {
            id: changeTitle
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 52
            role: "reportName"
            wrapMode: Text.Wrap
            text: "Why did Sales change?"
        }
        Item {
            objectName: "sales-movement-about"
            anchors.right: parent.right
            width: 44; height: 44
            QbGlyph { kind: "info"; color: AppColors.accent; width: 18; height: 18; anchors.centerIn: parent }
            VTapArea { Accessible.name: "About Why did Sales change?"; onTapped: root.aboutRequested() }
        }
    }
    FinalComparisonDateControl {
        objectName: "sales-movement-dates"
        visible: root.page !== null && root.page.reportDatesMain.chosen
        width: root.width
        compare: true
        selection: root.page ? root.page.reportDatesMain : ({})
        comparison: root.page ? root.page.reportDatesComparison : ({})
        onMainChosen: (period) => root.page.applyReportMain(period)
        onComparisonChosen: (period) => root.page.applyReportComparison(period)
    }
    BusyIndicator {
        objectName: "sales-movement-loading"
        visible: movement.body === SalesMovementReportState.Loading
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Column {
        width: root.width
        spacing: 12
        visible: movement.body === SalesMovementReportState.Failed
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: movement.errorText }
        // As tall as its words, in the reports' action style.
        RetryAction {
            objectName: "sales-movement-try-again"
            readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
            font: look.font; color: look.color
            padding: 0; minHeight: 0; height: implicitHeight - 16
            onRetried: movement.retry()
        }
    }
    StyledText {
        objectName: "sales-movement-unavailable"
        visible: movement.body === SalesMovementReportState.Unavailable && text !== ""
        width: root.width; role: "reportBody"; wrapMode: Text.Wrap
        text: root.lines.unavailable || ""
    }

    Column {
        id: body
        width: root.width
        spacing: 12
        visible: movement.body === SalesMovementReportState.Shown
        StyledText { visible: !movement.causes && text !== ""; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: root.lines.headline || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.lines.periods || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.lines.notice || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.lines.basis || "" }
        QbSummaryMoney {
            objectName: "sales-movement-change"
            visible: movement.causes
            width: parent.width
            hero: true
            showExact: true
            value: movement.change === undefined ? null : movement.change
        }
        Grid {
            objectName: "sales-movement-totals"
            visible: root.lines.totalsShown === true
            width: parent.width
            columns: root.narrow ? 1 : 2
            columnSpacing: 12; rowSpacing: 12
            PeriodTotal { objectName: "sales-movement-previous"; label: root.lines.previousLabel || ""; valueText: root.lines.previousText || ""; exact: root.lines.previousExact || "" }
            PeriodTotal { objectName: "sales-movement-current"; label: root.lines.currentLabel || ""; valueText: root.lines.currentText || ""; exact: root.lines.currentExact || "" }
        }
        // The effects.
        Repeater {
            model: movement.causes ? movement.causeRows : []
            delegate: MovementCause {}
        }
        StyledText {
            objectName: "sales-causes-more"
            visible: movement.causes && movement.moreCauses
            role: "reportAction"; tint: AppColors.accent
            text: "Load more causes"
            VTapArea { Accessible.name: "Load more causes"; onTapped: movement.loadMoreCauses() }
        }
        StyledText { visible: !movement.causes && movement.effectsShown; role: "reportSection"; text: "What changed" }
        AnalysisChart {
            objectName: "sales-movement-chart"
            width: parent.width
            chart: movement.chart
            visible: (movement.causes ? movement.explanationOpen : movement.effectsShown) && layoutKind !== AnalysisChartState.Empty
        }
        StyledText {
            objectName: "sales-movement-empty"
            visible: !movement.effectsShown
            width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
            text: root.lines.empty || ""
        }
        Item {
            objectName: "sales-movement-explanation"
            width: explainRow.implicitWidth; height: Math.max(44, explainRow.implicitHeight)
            Row {
                id: explainRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                QbGlyph { kind: "info"; color: AppColors.accent; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
                StyledText {
                    id: explainText
                    role: "reportAction"; tint: AppColors.accent
                    text: movement.explanationOpen ? "Hide explanation" : "How this is worked out"
                }
            }
            VTapArea { Accessible.name: explainText.text; onTapped: movement.toggleExplanation() }
        }
        Repeater {
            model: movement.explanationOpen ? movement.infoWords : []
            delegate: StyledText { required property string modelData; width: body.width; role: "reportBody"; wrapMode: Text.Wrap; text: modelData }
        }
        StyledText { visible: movement.goodsShown && movement.goods.rowCount > 0; role: "reportSection"; text: "Supporting goods" }
        ItemRows { objectName: "sales-movement-goods"; width: parent.width; reportState: movement.goods; visible: movement.goodsShown && movement.goods.rowCount > 0 }
        Item {
            objectName: "sales-movement-supporting-bills"
            visible: (root.lines.drill || "") !== ""
            width: billsRow.implicitWidth; height: Math.max(44, billsRow.implicitHeight)
            Row {
                id: billsRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                QbGlyph { kind: "receipt"; color: AppColors.accent; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
                StyledText { role: "reportAction"; tint: AppColors.accent; text: "Open supporting bills" }
            }
            VTapArea { Accessible.name: "Open supporting bills"; onTapped: movement.drill(root.lines.drill) }
        }
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "Supporting bills belong to this customer only." }
    }

    component PeriodTotal: Column {
        property string label
        property string valueText
        property string exact
        width: root.narrow ? body.width : (body.width - 12) / 2
        spacing: 4
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: parent.label }
        StyledText { width: parent.width; role: "reportMetric"; size: 34; wrapMode: Text.Wrap; text: parent.valueText }
        QbExactAmount { width: parent.width; text: parent.exact }
    }

    component MovementCause: Column {
        id: cause
        required property var modelData
        readonly property bool large: 14 * AppTypography.scale > 20
        readonly property bool rowForm: !large && width >= 300
        objectName: "cause-" + modelData.key
        width: body.width
        spacing: 8
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        StyledText { width: parent.width; role: "reportSection"; wrapMode: Text.Wrap; text: cause.modelData.title }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: cause.modelData.name }
        Repeater {
            model: cause.modelData.bars
            delegate: Grid {
                id: barDelegate
                required property var modelData
                width: cause.width
                columns: cause.rowForm ? 3 : 1
                columnSpacing: 12
                StyledText { width: cause.rowForm ? 62 : cause.width; role: "reportBody"; text: barDelegate.modelData.label + (cause.rowForm ? "" : "   " + barDelegate.modelData.amount) }
                Rectangle {
                    id: track
                    width: cause.rowForm ? cause.width - 62 - amountText.implicitWidth - 24 : cause.width
                    height: cause.large ? 14 : 10
                    radius: 4
                    color: AppColors.track
                    Rectangle { x: barDelegate.modelData.start * track.width; width: barDelegate.modelData.width * track.width; height: parent.height; radius: 4; color: AppColors.base(OnbKit.Income) }
                    Rectangle { visible: cause.modelData.zero > 0; x: cause.modelData.zero * track.width; width: 1; height: parent.height; color: AppColors.ink }
                }
                StyledText { id: amountText; visible: cause.rowForm; role: "reportMetric"; size: 14; text: barDelegate.modelData.amount }
            }
        }
        Repeater {
            model: cause.modelData.notes
            delegate: Item {
                id: noteDelegate
                required property var modelData
                width: cause.width
                height: Math.max(noteLabel.implicitHeight, noteValue.implicitHeight)
                StyledText { id: noteLabel; width: parent.width - noteValue.width - 12; role: "reportBody"; wrapMode: Text.Wrap; text: noteDelegate.modelData.label }
                StyledText { id: noteValue; anchors.right: parent.right; role: "reportExact"; text: noteDelegate.modelData.text }
            }
        }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: cause.modelData.explanation }
        Item {
            objectName: cause.modelData.key
            width: parent.width
            height: Math.max(44, linkText.implicitHeight + 16)
            StyledText { id: linkText; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: cause.modelData.effectLabel + " →" }
            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportMetric"; size: 15; text: cause.modelData.valueText }
            VTapArea { enabled: cause.modelData.drill !== ""; Accessible.name: linkText.text; onTapped: movement.openCause(cause.modelData.key) }
        }
    }
}
