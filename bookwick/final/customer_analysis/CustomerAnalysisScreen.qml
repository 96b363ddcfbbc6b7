pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// One customer's analysis: the host reads it and the page shows its read states, one report (header, party
// scope, period control, basis line, metrics and "About"), or every report and routine ("All reports").
//   companyName, reportId, selections, openedFromHub, call / api / rpc.
Rectangle {
    id: screen
    objectName: "customerAnalysisScreen"
    property alias screenState: host
    property string companyName
    property string reportId
    property var selections: ({})
    property bool openedFromHub: false
    property var builtReply: undefined
    property bool velmoraShare: false
    property string metricFocus
    property bool keepDates: false
    // Openers that name the customer rather than pass selections.
    property string companyGuid
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property string fromDate
    property string toDate
    property string partyName
    property string customer
    property string customerName
    property string listingId
    property string wording
    property string apiClass
    property var call
    property var api
    property var rpc
    // The period and its error as actions: the report action's text (muted while it takes no taps) wrapping after
    // a 16-px glyph 6 from it, at least 48 high; the glyph's room is kept from the label, 24 more widen the box
    // while it fits the body.
    readonly property VButtonLook positionAction: VButtonLook {
        font: AppTypography.reportAction(AppTypography.context, AppColors.accent, true).font
        color: AppTypography.reportAction(AppTypography.context, AppColors.accent, true).color
        inactiveColor: AppTypography.reportAction(AppTypography.context, AppColors.muted, true).color
        padding: 12
        labelLeft: 0
        verticalPadding: 8
        minHeight: 48
        maxWidth: screen.bodyWidth
        lineAtStart: true
        lineWraps: true
        snugLabel: true
        iconPlacement: Qt.AlignLeft
        iconSize: 16
        iconGap: 6
        icon: CustomerLooks.glyph
    }
    // A view the opener hands for the whole analysis page ({screenId, properties}: the receivables home's
    // age-of-bills card); not shown on a single report.
    property var partyAgeingDetail: null
    readonly property var page: host.page
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real bodyX: (screen.width - bodyWidth) / 2
    color: AppColors.page

    CustomerAnalysisScreenState { id: host }
    // The entries behind a figure of a report view (its drill key).
    signal reportDrill(string reportId, string drillKey)
    onReportDrill: (reportId, drillKey) => page.openDrill(drillKey)
    readonly property bool ownView: page.reportView === CustomerAnalysisPageState.Concentration
                                    || page.reportView === CustomerAnalysisPageState.Movement
                                    || page.reportView === CustomerAnalysisPageState.ShareDrill
    ItemReportState { id: itemReport; page: screen.page; reportId: screen.reportId === "I6" || screen.reportId === "S5" ? "" : screen.reportId; onDrillRequested: (key) => screen.reportDrill(screen.reportId, key) }
    PageDialogHost { page: screen; screenState: host }
    Component.onCompleted: {
        const p = { companyName: companyName, reportId: reportId, selections: selections,
                    openedFromHub: openedFromHub, call: call, api: api, rpc: rpc,
                    companyGuid: companyGuid, ledgerGuid: ledgerGuid,
                    fromYmd: fromYmd || fromDate, toYmd: toYmd || toDate, metricFocus: metricFocus }
        // A page the hub pushed for one of its reports: the hub's reply, and S5's share mode.
        if (builtReply !== undefined) {
            p.builtReply = builtReply
            p.velmoraShare = velmoraShare
        }
        host.open(p)
    }
    Component.onDestruction: host.setShown(false)
    Connections {
        target: screen.page
        function onSnack(text) { MessageHelper.error(text) }
        function onSupportingRequested(rows, month) {
            if (!month) {
                Navigator.open(ScreenIds.customerSupportingRows, { rows: rows })
                return
            }
            const f = monthFocusComponent.createObject(screen, { rows: rows })
            screen.monthFocus = f
            page.setMonthFocus(f)
            f.open()
        }
    }
    // The month focus shown now; Back and Escape reach it first.
    property var monthFocus: null
    function takeBack() {
        // "View all reports" goes back to the hub first.
        if (page.body === CustomerAnalysisPageState.AllReports && (!monthFocus || !monthFocus.opened)) {
            page.showAllReports(false)
            return true
        }
        if (!monthFocus || !monthFocus.opened) return false
        return monthFocus.back()
    }
    Component { id: monthFocusComponent; CustomerMonthFocus {} }

    ListModel {
        id: allAnalysisAction
        ListElement { name: "customer-all-analysis"; label: "All analysis"; kind: "open" }
    }

    Connections {
        target: screen.page.hub
        function onReportPageRequested(id, reply, share) { host.openBuiltReport(id, reply, share) }
    }
    // Opened for the rankings: their screen stands in for the page.
    BoundLoader {
        objectName: "customer-analysis-rankings"
        anchors.fill: parent
        z: 10
        active: host.rankingsShown
        sourceComponent: CustomerRankingsScreen {
            companyName: screen.companyName
            customerName: host.rankings.customerName
            report: host.rankings.report
        }
    }
    // The page in the report frame: the loading and read-state blocks centre on the whole page.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: host
        barItem: PageBar {
            look: QbLooks.bar
            title: screen.page.appTitle
            titleName: "customer-analysis-title"
            titleLines: 2
            titleStyle: screen.page.appTitleIsAction ? AppTypography.reportAction(screen.ctx, AppColors.accent)
                                              : AppTypography.reportTitle(screen.ctx)
            actions: screen.page.allAnalysisShown ? allAnalysisAction : null
            onTriggered: screen.page.openAllAnalysis()
        }
        statesOverBar: true
        defaultFailed: false
        loadingShown: screen.page.body === CustomerAnalysisPageState.Loading
        failedShown: screen.page.body === CustomerAnalysisPageState.Failed || screen.page.body === CustomerAnalysisPageState.NoReply
        emptyShown: false
        loadedShown: true
        loadingContent: BusyIndicator {
            objectName: "customer-analysis-loading"
            anchors.centerIn: parent
            running: screen.page.body === CustomerAnalysisPageState.Loading
            visible: running
        }
        failedContent: ReadState {
            objectName: "customer-analysis-read-state"
            anchors.centerIn: parent
            width: screen.bodyWidth
            visible: screen.page.body === CustomerAnalysisPageState.Failed || screen.page.body === CustomerAnalysisPageState.NoReply
            message: screen.page.readStateText
        }

        // The findings hub: the page without a report id.
        BoundLoader {
            objectName: "customer-analysis-hub"
            anchors.fill: parent
            active: screen.page.body === CustomerAnalysisPageState.Hub
            sourceComponent: CustomerAnalysisHub { hub: screen.page.hub; page: screen.page; bodyWidth: screen.bodyWidth; detail: screen.reportId === "" ? screen.partyAgeingDetail : null }
        }

        // "All reports": every report and routine of the page without a report id.
        Item {
            anchors.fill: parent
            visible: screen.page.body === CustomerAnalysisPageState.AllReports
            StyledText {
                id: allTitle
                x: screen.bodyX; y: 16
                role: "reportTitle"
                text: "All reports"
            }
            TextField {
                id: searchField
                objectName: "customer-report-search"
                x: screen.bodyX
                anchors.top: allTitle.bottom; anchors.topMargin: 12
                width: screen.bodyWidth
                height: Math.max(44, contentHeight + 20)
                placeholderText: "Search reports"
                placeholderTextColor: AppColors.muted
                color: AppColors.ink
                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                // The page's body text at the text scale, not the platform's small default.
                font: AppTypography.reportBody(AppTypography.context).font
                leftPadding: 36
                background: Rectangle {
                    radius: 10
                    color: AppColors.card
                    border.width: searchField.activeFocus ? 2 : 1
                    border.color: searchField.activeFocus ? AppColors.accent : AppColors.border
                }
                onTextChanged: screen.page.search = text
                QbGlyph { kind: "search"; color: AppColors.muted; width: 18; height: 18; x: 10; anchors.verticalCenter: parent.verticalCenter }
            }
            ListView {
                objectName: "customer-all-reports"
                anchors.top: searchField.bottom; anchors.topMargin: 8
                anchors.bottom: parent.bottom
                width: parent.width
                clip: true
                // Its rows are made only once the list is shown, not with the hub behind it.
                model: screen.page.body === CustomerAnalysisPageState.AllReports ? screen.page.allReports : null
                header: noReportsPart.component
                ViewPart {
                    id: noReportsPart
                    sourceComponent: Component {
                        Item {
                            height: screen.page.allReports.count === 0 ? none.implicitHeight + 32 : 0
                            visible: screen.page.allReports.count === 0
                            StyledText {
                                id: none
                                objectName: "customer-no-matching-reports"
                                x: screen.bodyX; y: 16
                                width: screen.bodyWidth
                                role: "reportBody"
                                text: "No matching reports"
                            }
                        }
                    }
                }
                delegate: Item {
                    id: reportDelegate
                    required property var modelData
                    objectName: modelData.key
                    x: screen.bodyX
                    width: screen.bodyWidth
                    height: Math.max(52, rowText.implicitHeight + 24)
                    StyledText {
                        id: rowText
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 32
                        role: "reportName"; size: 15
                        wrapMode: Text.Wrap
                        text: reportDelegate.modelData.text
                    }
                    StyledText {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        role: "reportName"; color: AppColors.accent
                        text: "›"
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                    VTapArea { Accessible.name: reportDelegate.modelData.text; onTapped: screen.page.openListed(reportDelegate.modelData.key) }
                }
            }
        }

        // One report.
        Flickable {
            objectName: screen.page.listKey
            anchors.fill: parent
            clip: true
            visible: screen.page.body === CustomerAnalysisPageState.Report || screen.page.body === CustomerAnalysisPageState.Missing
            contentHeight: report.height + 40
            Column {
                id: report
                x: screen.bodyX
                y: 16
                width: screen.bodyWidth
                spacing: 0
                Row {
                    width: parent.width
                    spacing: 8
                    StyledText {
                        objectName: "customer-analysis-customer"
                        width: parent.width - (screen.page.header.headerIsRow && scopeIcon.visible ? scopeIcon.width + 8 : 0)
                        role: screen.page.header.headerIsRow ? "reportName" : "reportTitle"
                        wrapMode: Text.Wrap
                        text: screen.page.header.customerName
                    }
                    PartyScope { id: scopeIcon; iconOnly: true; visible: screen.page.header.headerIsRow && screen.page.header.partyScopeLabel !== "" }
                }
                Item { width: 1; height: 12; visible: scopeLabel.visible }
                PartyScope { id: scopeLabel; visible: !screen.page.header.headerIsRow && screen.page.header.partyScopeLabel !== "" }
                StyledText {
                    visible: text !== ""
                    width: parent.width
                    role: "reportBody"
                    wrapMode: Text.Wrap
                    text: screen.page.header.identityBasis
                }
                Item { width: 1; height: 12 }
                VButton {
                    objectName: "customer-analysis-period"
                    look: screen.positionAction
                    visible: screen.page.periodKind === CustomerAnalysisPageState.PeriodButton
                    active: screen.page.periodEnabled
                    iconName: "calendar"
                    text: screen.page.periodLabel
                    onTapped: screen.page.choosePeriod()
                }
                CustomerReportDates {
                    visible: screen.page.periodKind === CustomerAnalysisPageState.ReportDates && shown
                    width: parent.width
                    reportId: screen.reportId
                    selection: screen.page.reportDatesMain
                    comparison: screen.page.reportDatesComparison
                    onMainChosen: (period) => page.applyReportMain(period)
                    onComparisonChosen: (period) => page.applyReportComparison(period)
                }
                ProgressBar {
                    objectName: "customer-report-dates-loading"
                    visible: screen.page.periodKind === CustomerAnalysisPageState.ReportDates && screen.page.reportLoading
                    width: parent.width
                    indeterminate: true
                }
                VButton {
                    objectName: "customer-analysis-period-error"
                    look: screen.positionAction
                    visible: screen.page.reportError !== ""
                    text: screen.page.reportError
                    onTapped: screen.page.retryPeriod()
                }
                StyledText {
                    objectName: "customer-analysis-basis"
                    visible: text !== ""
                    width: parent.width
                    role: "reportBody"
                    wrapMode: Text.Wrap
                    text: screen.page.basisLine
                }
                Item { width: 1; height: 18 }
                ReadState {
                    objectName: "customer-analysis-missing"
                    width: parent.width
                    visible: screen.page.body === CustomerAnalysisPageState.Missing
                    message: screen.page.readStateText
                }
                Row {
                    width: parent.width
                    visible: screen.page.reportView === CustomerAnalysisPageState.Card
                    spacing: 8
                    StyledText {
                        objectName: "customer-analysis-report-title"
                        width: parent.width - about.width - 8
                        role: "reportName"
                        wrapMode: Text.Wrap
                        text: screen.page.reportTitleShown ? screen.page.reportTitle : ""
                    }
                    Item {
                        id: about
                        objectName: "customer-analysis-about"
                        width: 44; height: 44
                        Accessible.role: Accessible.Button
                        Accessible.name: screen.page.aboutTooltip
                        QbGlyph { kind: "info"; color: AppColors.accent; width: 18; height: 18; anchors.centerIn: parent }
                        VTapArea { Accessible.name: screen.page.aboutTooltip; onTapped: aboutSheet.open() }
                        VToolTip { text: screen.page.aboutTooltip }
                    }
                }
                Item { width: 1; height: 12 }
                ReportCardView {
                    visible: screen.page.reportView === CustomerAnalysisPageState.Card
                    width: parent.width
                    card: screen.page.card
                    itemReport: itemReport
                    onAbout: aboutSheet.open()
                }
                SalesPerformanceView {
                    visible: page.reportView === CustomerAnalysisPageState.SalesPerformance
                    width: parent.width
                    page: screen.page
                }
                // The report's own views.
                BoundLoader {
                    objectName: "customer-report-view"
                    width: parent.width
                    active: screen.page.body === CustomerAnalysisPageState.Report && screen.ownView
                    sourceComponent: screen.page.reportView === CustomerAnalysisPageState.Movement ? movementView
                                     : page.reportView === CustomerAnalysisPageState.ShareDrill ? shareDrillView : shareView
                }
            }
        }
    }

    BottomSheet {
        id: aboutSheet
        objectName: "customer-analysis-about-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: AboutSheetBody {}
    }

    BottomSheet {
        id: scopeSheet
        objectName: "customer-party-scope-sheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: Column {
            padding: 16
            spacing: 12
            InfoSheetHeader {
                width: screen.bodyWidth
                title: StyledText { role: "reportTitle"; wrapMode: Text.Wrap; text: screen.page.header.partyScopeLabel }
            }
            StyledText { width: screen.bodyWidth; role: "reportBody"; wrapMode: Text.Wrap; text: screen.page.header.partyScopeBasis }
        }
    }

    Component {
        id: movementView
        SalesMovementReport { page: screen.page; onDrillRequested: (key) => screen.reportDrill("I6", key); onAboutRequested: aboutSheet.open() }
    }
    Component {
        id: shareView
        CustomerSalesShareReport { page: screen.page }
    }
    Component {
        id: shareDrillView
        VelmoraSalesShareDrill { page: screen.page }
    }

    component ReadState: Column {
        id: rs
        property string message
        padding: 16
        spacing: 12
        StyledText {
            width: rs.width - 32
            role: "reportBody"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: rs.message
        }
        // The words start where the page's buttons start theirs: 12 left of the centred box.
        RetryAction {
            objectName: "customer-analysis-try-again"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: -12
            readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
            font: look.font; color: look.color
            padding: 12; minHeight: 48
            onRetried: screen.page.tryAgain()
        }
    }

    component PartyScope: Item {
        id: ps
        property bool iconOnly: false
        objectName: "customer-party-scope-label"
        implicitWidth: 20 + (iconOnly ? 0 : psText.implicitWidth + 6)
        implicitHeight: Math.max(24, psText.implicitHeight)
        width: implicitWidth; height: implicitHeight
        Accessible.role: Accessible.Button
        Accessible.name: screen.page.header.partyScopeLabel
        QbGlyph { kind: "info"; color: AppColors.accent; width: 16; height: 16; anchors.verticalCenter: parent.verticalCenter }
        StyledText {
            id: psText
            x: 22
            visible: !ps.iconOnly
            anchors.verticalCenter: parent.verticalCenter
            role: "reportAction"; tint: AppColors.accent
            text: screen.page.header.partyScopeLabel
        }
        VTapArea { Accessible.name: screen.page.header.partyScopeLabel; onTapped: scopeSheet.open() }
    }

    component AboutSheetBody: Flickable {
        implicitHeight: Math.min(aboutColumn.implicitHeight + 32, screen.height * 0.8)
        contentHeight: aboutColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: aboutColumn
            x: 16; y: 16
            width: parent.width - 32
            spacing: 12
            InfoSheetClose { anchors.right: parent.right }
            Repeater {
                model: screen.page.aboutParagraphs
                delegate: StyledText {
                    required property var modelData
                    width: aboutColumn.width
                    wrapMode: Text.Wrap
                    role: modelData.role === CustomerParagraph.Title ? "reportTitle" : modelData.role === CustomerParagraph.Name ? "reportName" : "reportBody"
                    text: modelData.text
                }
            }
        }
    }
}
