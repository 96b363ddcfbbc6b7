pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CustomerAnalysis

// Customer concentration (S5): this customer's share of company Sales in two periods, or of the positive
// customer outstanding at two dates, the amounts behind each share and the customers ranked.
//   page: the CustomerAnalysisPageState.
Column {
    id: root
    property var page: null
    readonly property alias reportState: share
    readonly property var sales: share.sales
    readonly property real screenWidth: Window.width > 0 ? Window.width : width
    readonly property bool stackLinks: screenWidth < 480 || 14 * AppTypography.scale > 18
    objectName: "customer-sales-share"
    width: parent ? parent.width : 0
    spacing: 12

    CustomerSalesShareReportState { id: share; page: root.page }

    // The title and its About button, one above the other when the text is large.
    Flow {
        width: root.width
        spacing: 8
        readonly property bool stacked: 18 * AppTypography.scale > 24
        StyledText { width: parent.stacked ? root.width : root.width - 52; role: "reportTitle"; wrapMode: Text.Wrap; text: "Customer Concentration" }
        Item {
            objectName: "customer-sales-share-about"
            width: 44; height: 44
            Accessible.role: Accessible.Button
            Accessible.name: "About Customer Concentration"
            QbGlyph { kind: "info"; color: AppColors.accent; width: 18; height: 18; anchors.centerIn: parent }
            VTapArea { Accessible.name: "About Customer Concentration"; onTapped: root.information("report") }
            VToolTip { text: "About Customer Concentration" }
        }
    }
    Flow {
        width: root.width
        spacing: 12
        QbChip {
            objectName: "concentration-sales"
            label: "Sales"
            selected: !share.outstanding
            enabled: !share.busy
            tappable: true
            onTapped: share.chooseBasis("sales")
        }
        QbChip {
            objectName: "concentration-outstanding"
            label: "Outstanding"
            selected: share.outstanding
            enabled: !share.busy
            tappable: true
            onTapped: share.chooseBasis("outstanding")
        }
    }
    FinalComparisonDateControl {
        objectName: "customer-sales-share-dates"
        visible: root.page !== null && root.page.reportDatesMain.chosen
        width: root.width
        compare: true
        selection: root.page ? root.page.reportDatesMain : ({})
        comparison: root.page ? root.page.reportDatesComparison : ({})
        onMainChosen: (period) => root.page.applyReportMain(period)
        onComparisonChosen: (period) => root.page.applyReportComparison(period)
    }
    BusyIndicator {
        objectName: "customer-sales-share-loading"
        visible: share.busy
        running: visible
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Column {
        visible: !share.busy && share.errorText !== ""
        width: root.width
        spacing: 8
        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: share.errorText }
        // As tall as its words, in the reports' action style.
        RetryAction {
            objectName: "customer-sales-share-try-again"
            readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
            font: look.font; color: look.color
            padding: 0; minHeight: 0; height: implicitHeight - 16
            onRetried: share.retry()
        }
    }

    // The Sales view.
    Column {
        objectName: "customer-sales-share-sales"
        visible: !share.busy && share.errorText === "" && !share.outstanding
        width: root.width
        spacing: 12
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.sales.periodLabel || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.sales.basisLabel || "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: root.sales.headline || "" }
        Column {
            visible: root.sales.heroShown === true
            width: parent.width
            StyledText { objectName: "share-current-hero"; role: "reportMetric"; size: 34; text: root.sales.hero || "" }
            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.sales.heroCaption || "" }
        }
        Repeater {
            model: root.sales.shareShown === true ? root.sales.tracks : []
            delegate: Column {
                id: side
                required property var modelData
                required property int index
                width: root.width
                spacing: 12
                Item {
                    width: parent.width
                    height: Math.max(trackLabel.implicitHeight, trackShare.implicitHeight)
                    StyledText { id: trackLabel; width: parent.width - trackShare.width - 12; role: "reportName"; wrapMode: Text.Wrap; text: side.modelData.label }
                    StyledText { id: trackShare; anchors.right: parent.right; role: "reportName"; text: side.modelData.shareText }
                }
                Rectangle {
                    visible: side.modelData.available
                    width: parent.width; height: 14; radius: 4
                    color: AppColors.track
                    Accessible.name: side.modelData.accessible
                    Rectangle { width: parent.width * side.modelData.fill; height: parent.height; radius: 4; color: AppColors.base(OnbKit.Income) }
                }
                StyledText { visible: !side.modelData.available; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: side.modelData.note }
                Grid {
                    width: parent.width
                    columns: root.stackLinks ? 1 : 2
                    columnSpacing: 12
                    Repeater {
                        model: side.index === 0 ? root.sales.current : root.sales.prior
                        delegate: AmountLink { required property var modelData; required property int index; link: modelData; rightAligned: index === 1 && !root.stackLinks }
                    }
                }
                // The open section's bills, under the pair of amounts they belong to.
                SalesInlineEvidence {
                    readonly property bool mine: share.openBills !== "" && (side.index === 0 ? (share.openBills === "current" || share.openBills === "company_current")
                                                                                            : (share.openBills === "prior" || share.openBills === "company_prior"))
                    objectName: mine ? "share-evidence-" + share.openBills : ""
                    visible: mine && share.evidence !== null
                    height: visible ? implicitHeight : 0
                    evidence: visible ? share.evidence : null
                }
            }
        }
        Item {
            objectName: "share-support-comparison"
            visible: root.sales.shareShown === true
            width: parent.width
            height: movementText.implicitHeight + 24
            StyledText { id: movementText; objectName: "share-comparison-line"; y: 12; width: parent.width; role: "reportName"; tint: AppColors.accent; wrapMode: Text.Wrap; text: root.sales.movement || "" }
            VTapArea { Accessible.name: movementText.text; onTapped: share.toggleBills("comparison") }
        }
        SalesInlineEvidence {
            objectName: visible ? "share-evidence-comparison" : ""
            visible: share.openBills === "comparison" && share.evidence !== null
            height: visible ? implicitHeight : 0
            evidence: visible ? share.evidence : null
        }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.sales.summary || "" }
    }

    // The outstanding view.
    Column {
        objectName: "customer-sales-share-outstanding"
        visible: !share.busy && share.errorText === "" && share.outstanding
        width: root.width
        spacing: 12
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: share.basisLabel }
        Repeater {
            model: [share.outstandingCurrent, share.outstandingPrior]
            delegate: Column {
                id: dated
                required property var modelData
                width: root.width
                spacing: 8
                StyledText { role: "reportName"; text: dated.modelData.dateLine }
                StyledText { objectName: dated.modelData.key; role: "reportMetric"; size: dated.modelData.large ? 34 : undefined; text: dated.modelData.shareText }
                StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: dated.modelData.caption }
                Item {
                    width: parent.width
                    height: Math.max(balance.implicitHeight, total.implicitHeight)
                    Column {
                        id: balance
                        width: (parent.width - 12) / 2
                        StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: "This customer’s balance" }
                        StyledText { role: "reportMetric"; text: dated.modelData.balanceCompact }
                        QbExactAmount { width: parent.width; text: dated.modelData.balanceExact }
                    }
                    Column {
                        id: total
                        anchors.right: parent.right
                        width: (parent.width - 12) / 2
                        StyledText { width: parent.width; horizontalAlignment: Text.AlignRight; role: "reportBody"; wrapMode: Text.Wrap; text: "Total customer outstanding" }
                        StyledText { anchors.right: parent.right; role: "reportMetric"; text: dated.modelData.totalCompact }
                        QbExactAmount { width: parent.width; align: Text.AlignRight; text: dated.modelData.totalExact }
                    }
                }
                AnalysisLink {
                    objectName: "outstanding-about-" + dated.modelData.side
                    text: "See outstanding calculation and scope"
                    onClicked: root.information(dated.modelData.side)
                }
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
            }
        }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: share.summary }
    }

    // The customers ranked.
    Column {
        visible: !share.busy && share.errorText === "" && share.rankingShown
        width: root.width
        spacing: 8
        Item {
            visible: !share.outstanding
            width: parent.width
            height: visible ? 36 : 0
            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: AppColors.border }
        }
        Item {
            objectName: "customer-share-toggle"
            width: parent.width
            height: Math.max(44, toggleText.implicitHeight + 12)
            Accessible.role: Accessible.Button
            Accessible.name: toggleText.text
            StyledText { id: toggleText; anchors.verticalCenter: parent.verticalCenter; width: parent.width - 24; role: "reportTitle"; tint: AppColors.accent; wrapMode: Text.Wrap; text: share.rankingHeader }
            StyledText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportName"; tint: AppColors.accent; text: share.customersExpanded ? "▴" : "▾" }
            VTapArea { Accessible.name: toggleText.text; onTapped: share.toggleCustomers() }
        }
        Column {
            visible: share.customersExpanded
            width: parent.width
            spacing: 8
            StyledText { width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: share.rankingSubheading }
            StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: share.rankingNote }
            StyledText { visible: share.customers.count === 0; role: "reportBody"; text: "No customers in this period." }
            Repeater {
                model: share.customersExpanded ? share.customers : []
                delegate: QbRankedRow {
                    required property var modelData
                    objectName: modelData.key
                    width: root.width
                    rank: modelData.rank
                    name: modelData.name
                    valueText: modelData.valueText
                    fraction: modelData.fraction
                    detail: modelData.detail + "\n" + modelData.exact
                    expense: modelData.negative
                }
            }
            Item {
                objectName: "share-more-customers"
                visible: share.moreCustomers !== ""
                width: moreText.implicitWidth + 8
                height: visible ? 44 : 0
                StyledText { id: moreText; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: share.moreCustomers }
                VTapArea { Accessible.name: moreText.text; onTapped: share.showMoreCustomers() }
            }
            Rectangle { visible: share.otherLines.count > 0; width: parent.width; height: 1; color: AppColors.border }
            StyledText { visible: share.otherLines.count > 0; role: "reportName"; text: "Other company Sales" }
            Repeater {
                model: share.customersExpanded ? share.otherLines : []
                delegate: QbRankedRow {
                    required property var modelData
                    width: root.width
                    name: modelData.name
                    valueText: modelData.valueText
                    fraction: modelData.fraction
                    detail: modelData.detail
                    expense: modelData.negative
                }
            }
        }
    }

    // The Sales view's footnotes and its calculation and scope.
    Column {
        visible: !share.busy && share.errorText === "" && !share.outstanding
        width: root.width
        spacing: 8
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.sales.shareShown === true ? root.sales.sourceLabel || "" : "" }
        StyledText { visible: text !== ""; width: parent.width; role: "reportBody"; wrapMode: Text.Wrap; text: root.sales.shareShown === true ? root.sales.freshnessNote || "" : "" }
        AnalysisLink {
            objectName: "share-calculation-about"
            text: "See calculation and scope"
            onClicked: root.information("calculation")
        }
    }

    function information(which) {
        share.showInformation(which)
        sheet.open()
    }
    BottomSheet {
        id: sheet
        objectName: "customer-sales-share-sheet"
        parent: Overlay.overlay
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        contentItem: SheetBody {}
    }

    component AmountLink: Item {
        id: link
        property var link: ({})
        property bool rightAligned: false
        readonly property bool open: share.openBills === link.link.key
        objectName: "share-support-" + link.link.key
        width: root.stackLinks ? root.width : (root.width - 12) / 2
        height: linkColumn.implicitHeight + 24
        Accessible.role: Accessible.Button
        Accessible.name: link.link.label + ". " + (open ? "Close" : "Open") + " supporting bills"
        Column {
            id: linkColumn
            y: 12
            width: parent.width
            spacing: 4
            StyledText { width: parent.width; horizontalAlignment: link.rightAligned ? Text.AlignRight : Text.AlignLeft; role: "reportBody"; text: link.link.label }
            StyledText { width: parent.width; horizontalAlignment: link.rightAligned ? Text.AlignRight : Text.AlignLeft; role: "reportMetric"; text: link.link.compact }
            QbExactAmount { width: parent.width; align: link.rightAligned ? Text.AlignRight : Text.AlignLeft; text: link.link.exact }
        }
        VTapArea { Accessible.name: link.Accessible.name; onTapped: share.toggleBills(link.link.key) }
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
                model: share.sheet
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
