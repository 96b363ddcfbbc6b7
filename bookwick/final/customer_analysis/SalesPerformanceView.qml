pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// The sales performance report: S1's section (this period against the comparison, each side's bills), then,
// when the analysis holds it, S9's trend section; or S9's alone.
//   page: the CustomerAnalysisPageState.
Column {
    id: root
    property var page: null
    width: parent ? parent.width : 0
    spacing: 0

    // S6: the credit-note comparison in its report form, in place of the sections.
    BoundLoader {
        objectName: "sales-report-S6"
        width: root.width
        active: root.page !== null && root.page.creditNoteForm
        visible: active
        sourceComponent: CreditNoteSwipe { page: root.page; fullReport: true }
    }
    Section { visible: root.page !== null && !root.page.creditNoteForm; section: visible ? root.page.firstSection : null }
    Item {
        visible: root.page && root.page.secondSectionShown
        width: parent.width
        height: visible ? 36 : 0
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: AppColors.border }
    }
    Section {
        visible: root.page && root.page.secondSectionShown
        section: visible ? root.page.secondSection : null
    }

    // A section's information sheet: its header's, or the exact comparison, over the section's report.
    property var sheetSection: null
    function information(section, exact) {
        section.showInformation(exact)
        sheetSection = section
        sheet.open()
    }
    BottomSheet {
        id: sheet
        objectName: "sales-section-sheet"
        parent: Overlay.overlay
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: SheetBody {}
    }

    component Section: Column {
        id: sec
        property var section: null
        readonly property var head: section ? section.head : ({})
        readonly property var view: section ? section.view : ({})
        readonly property bool trend: section && section.form === SalesReportSectionState.Trend
        readonly property bool shownBody: section && section.status === SalesReportSectionState.Shown
        objectName: "sales-section-" + (section ? section.reportId : "")
        width: root.width
        height: visible ? implicitHeight : 0
        spacing: 6
        Connections {
            target: sec.section
            function onSnack(text) { MessageHelper.error(text) }
        }
        Item {
            width: parent.width
            height: Math.max(44, secTitle.implicitHeight)
            StyledText { id: secTitle; width: parent.width - 52; anchors.verticalCenter: parent.verticalCenter; role: "reportSection"; wrapMode: Text.Wrap; text: sec.head.title || "" }
            Item {
                objectName: "sales-section-about"
                anchors.right: parent.right
                width: 44; height: 44
                StyledText { anchors.centerIn: parent; role: "reportAction"; tint: AppColors.accent; text: "ⓘ" }
                VTapArea { Accessible.name: "About " + (sec.head.aboutTitle || ""); onTapped: root.information(sec.section, false) }
            }
        }
        FinalDateControl {
            visible: sec.trend && sec.section.datesMain.chosen
            width: parent.width
            rangeKey: "final-date-applied"
            selection: sec.section ? sec.section.datesMain : ({})
            onPeriodChosen: (period) => sec.section.applyMain(period)
        }
        FinalComparisonDateControl {
            visible: !sec.trend && sec.section && sec.section.datesMain.chosen
            width: parent.width
            compare: true
            selection: sec.section ? sec.section.datesMain : ({})
            comparison: sec.section ? sec.section.datesComparison : ({})
            onMainChosen: (period) => sec.section.applyMain(period)
            onComparisonChosen: (period) => sec.section.applyComparison(period)
        }
        BusyIndicator {
            objectName: "sales-section-loading"
            anchors.horizontalCenter: parent.horizontalCenter
            running: sec.section && sec.section.status === SalesReportSectionState.Loading
            visible: running
        }
        Column {
            visible: sec.section && sec.section.status === SalesReportSectionState.Failed
            width: parent.width
            spacing: 8
            StyledText { objectName: "sales-section-error"; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: sec.head.errorText || "" }
            RetryAction { objectName: "sales-section-retry"; readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
                      font: look.font; color: look.color; padding: 4; height: Math.max(44, implicitHeight - 4); onRetried: sec.section.retry() }
        }
        StyledText { visible: sec.shownBody && text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: sec.head.periodLine || "" }
        StyledText { visible: sec.shownBody && text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: sec.head.basisLine || "" }
        Item { visible: sec.shownBody; width: 1; height: 12 }

        // The performance form.
        Column {
            visible: sec.shownBody && !sec.trend
            width: parent.width
            spacing: 6
            StyledText { objectName: "sales-headline"; visible: text !== ""; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: sec.head.headline || "" }
            StyledText { visible: (sec.head.change || "") !== ""; objectName: "sales-change"; role: "reportHero"; text: sec.head.change || "" }
            StyledText { visible: (sec.head.changeExact || "") !== ""; role: "reportExact"; text: sec.head.changeExact || "" }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: sec.head.percent || "" }
            StyledText { visible: text !== ""; objectName: "sales-unavailable"; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: sec.head.unavailable || "" }
            Item { width: 1; height: 12 }
            Repeater {
                model: sec.section && !sec.trend ? sec.section.sides : []
                delegate: Column {
                    id: sideDelegate
                    required property var row
                    width: sec.width
                    spacing: 2
                    StyledText { width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: sideDelegate.row.label }
                    StyledText { objectName: "sales-side-" + sideDelegate.row.drill; role: "reportMetric"; text: sideDelegate.row.summary }
                    StyledText { role: "reportExact"; text: sideDelegate.row.exact }
                    AnalysisLink {
                        objectName: sideDelegate.row.key
                        text: sideDelegate.row.buttonText
                        onClicked: sec.section.expand(sideDelegate.row.drill)
                    }
                    SalesInlineEvidence {
                        objectName: "sales-evidence-" + sec.section.reportId + "-" + sideDelegate.row.drill
                        visible: sideDelegate.row.expanded && sec.section.evidenceKey === sideDelegate.row.drill
                        width: parent.width
                        evidence: visible ? sec.section.evidence : null
                    }
                    Item { width: 1; height: 12 }
                }
            }
            AnalysisLink {
                objectName: "sales-exact-comparison"
                text: "ⓘ See exact comparison"
                onClicked: root.information(sec.section, true)
            }
        }

        // The trend form.
        Column {
            visible: sec.shownBody && sec.trend
            width: parent.width
            spacing: 6
            StyledText { objectName: "sales-trend-words"; visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: sec.view.words || "" }
            AnalysisChart {
                objectName: "sales-trend-chart"
                width: parent.width
                chart: sec.section && sec.trend ? sec.section.chart : null
            }
            StyledText {
                visible: sec.section && sec.section.trend === SalesReportSectionState.NetZero
                width: parent.width; role: "reportBody"; wrapMode: Text.Wrap
                text: "Recorded Sales and Credit Notes net to zero."
            }
            Repeater {
                model: sec.section && sec.trend ? sec.section.activity : []
                delegate: Item {
                    id: activityDelegate
                    required property var row
                    objectName: row.key
                    width: sec.width
                    height: 52
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        StyledText { role: "reportName"; text: activityDelegate.row.label }
                        StyledText { role: "reportBody"; text: "Net ₹0 · recorded vouchers" }
                    }
                    StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportName"; color: AppColors.accent; text: "›" }
                    VTapArea { Accessible.name: activityDelegate.row.label; onTapped: sec.section.select(activityDelegate.row.drill) }
                }
            }
            AnalysisLink { objectName: "sales-trend-all-months"; visible: (sec.view.allMonths || "") !== ""; text: sec.view.allMonths || ""; onClicked: sec.section.toggleAllMonths() }
            AnalysisLink { objectName: "sales-trend-quiet-months"; visible: (sec.view.quietMonths || "") !== ""; text: sec.view.quietMonths || ""; onClicked: sec.section.toggleQuietMonths() }
            Column {
                visible: sec.view.hasSelection === true
                width: parent.width
                topPadding: 18
                StyledText { objectName: "sales-trend-selected"; width: parent.width; role: "reportName"; wrapMode: Text.Wrap; text: sec.view.selectedLabel || "" }
                StyledText { role: "reportHero"; text: sec.view.selected || "" }
                StyledText { role: "reportExact"; text: sec.view.selectedExact || "" }
                AnalysisLink {
                    objectName: "sales-trend-expand"
                    text: (sec.view.expanded ? "▴ " : "▾ ") + (sec.view.expandText || "")
                    onClicked: sec.section.expand(sec.view.selectedDrill)
                }
                SalesInlineEvidence {
                    objectName: "sales-evidence-" + (sec.section ? sec.section.reportId + "-" + sec.section.evidenceKey : "")
                    visible: sec.view.expanded === true
                    width: parent.width
                    evidence: visible ? sec.section.evidence : null
                }
            }
            AnalysisLink { objectName: "sales-trend-show-all"; visible: (sec.view.showAll || "") !== ""; text: sec.view.showAll || ""; onClicked: sec.section.toggleShowAll() }
            Repeater {
                model: sec.section && sec.trend ? sec.section.periods : []
                delegate: Item {
                    id: periodDelegate
                    required property var row
                    objectName: row.key
                    width: sec.width
                    height: 52
                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                    Rectangle { anchors.fill: parent; anchors.topMargin: 1; visible: periodDelegate.row.selected; color: AppColors.track }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        StyledText { role: "reportName"; text: periodDelegate.row.label }
                        StyledText { role: "reportExact"; text: periodDelegate.row.amount }
                    }
                    VTapArea { Accessible.name: periodDelegate.row.label; onTapped: sec.section.select(periodDelegate.row.drill) }
                }
            }
        }
    }

    component SheetBody: Flickable {
        implicitHeight: Math.min(sheetColumn.implicitHeight + 32, (sheet.parent ? sheet.parent.height : 600) * 0.8)
        contentHeight: sheetColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: sheetColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            InfoSheetClose { anchors.right: parent.right }
            Repeater {
                model: root.sheetSection ? root.sheetSection.sheet : []
                delegate: StyledText {
                    required property var row
                    width: sheetColumn.width
                    wrapMode: Text.Wrap
                    role: row.role === CustomerParagraph.Title ? "reportTitle" : row.role === CustomerParagraph.Name ? "reportName" : "reportBody"
                    text: row.text
                }
            }
        }
    }
}
