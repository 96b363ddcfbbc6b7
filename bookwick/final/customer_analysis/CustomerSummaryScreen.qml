pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerKit
import Velmora.Final.CustomerAnalysis

// One customer's sales and cash/bank receipts: series cards, the hero of both periods, the chart card with
// one period selected and its evidence, and how the bill total is made up.
//   selections / companyGuid, ledgerGuid, fromYmd, toYmd; companyName; customerName / customer;
//   series / mode / initialSeries; rpc / call / api; relatedReports (report ids, from a metric tile).
Rectangle {
    id: screen
    objectName: "customerSummaryScreen"
    property alias screenState: viewState
    property var selections
    property string companyGuid
    property string ledgerGuid
    property string fromYmd
    property string toYmd
    property string companyName
    property string customerName
    property string customer
    property string series
    property string mode
    property string initialSeries
    property var relatedReports: []
    property var call
    property var api
    property var rpc
    readonly property real bodyWidth: Math.min(screen.width, 720) - 32
    readonly property real textScale: AppTypography.scale
    color: AppColors.page

    CustomerSummaryState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ selections: selections || {}, companyGuid: companyGuid, ledgerGuid: ledgerGuid,
                                            fromYmd: fromYmd, toYmd: toYmd, companyName: companyName,
                                            customerName: customerName, customer: customer, series: series,
                                            mode: mode, initialSeries: initialSeries, call: call, api: api, rpc: rpc,
                                            relatedReports: relatedReports })
    Component.onDestruction: viewState.setShown(false)
    Connections {
        target: viewState
        function onRelatedRequested(id, routine, sel) {
            const p = { companyName: screen.companyName, customerName: viewState.customerName, selections: sel,
                        companyGuid: sel.company_guid, ledgerGuid: sel.ledger_guid, fromYmd: sel.from_date, toYmd: sel.to_date,
                        rpc: screen.rpc, call: screen.call, api: screen.api }
            if (routine) Navigator.open(id === "B4" ? ScreenIds.customerPaymentStatus
                                        : id === "customer.overdue_movement" ? ScreenIds.customerOverdueMovement
                                        : id === "customer.ageing" ? ScreenIds.receivablesAgeing
                                        : id === "customer.dues" ? ScreenIds.customerDues
                                        : ScreenIds.customerPaymentSpeed, p)
            else { p.reportId = id; p.openedFromHub = true; Navigator.open(ScreenIds.customerAnalysis, p) }
        }
    }

    component Thin: Rectangle { width: parent ? parent.width : 0; height: 1; color: AppColors.border }
    component Dates: Flow {
        id: df
        property string fromText
        property string toText
        property string role: "caption"
        property bool meta: false
        width: parent ? parent.width : 0
        spacing: 4
        StyledText { role: df.role; text: df.fromText; tint: df.meta ? AppColors.muted : undefined; size: df.meta ? 10 : undefined; weight: df.meta ? Font.Medium : Font.Normal }
        StyledText { role: df.role; text: df.toText; tint: df.meta ? AppColors.muted : undefined; size: df.meta ? 10 : undefined; weight: df.meta ? Font.Medium : Font.Normal }
    }
    component Chevron: Item {
        id: ch
        property string text
        property bool open: false
        signal clicked()
        width: row.implicitWidth
        height: Math.max(36, row.implicitHeight)
        Row {
            id: row
            spacing: 6
            anchors.verticalCenter: parent.verticalCenter
            StyledText { role: "reportAction"; tint: AppColors.accent; text: ch.text }
            StyledText { role: "reportAction"; tint: AppColors.accent; text: ch.open ? "⌃" : "⌄" }
        }
        VTapArea { anchors.fill: parent; Accessible.name: ch.text; onTapped: ch.clicked() }
    }
    component MoneyRow: Item {
        id: mr
        property string label
        property bool strong: false
        property var amount
        property bool known: true
        property string reason
        width: parent ? parent.width : 0
        height: Math.max(lbl.implicitHeight, money.implicitHeight, na.implicitHeight) + (why.visible ? why.implicitHeight + 2 : 0)
        StyledText {
            id: lbl
            width: parent.width - Math.max(money.width, na.implicitWidth) - 12
            role: mr.strong ? "labelStrong" : "caption"; wrapMode: Text.Wrap; text: mr.label
        }
        CustomerLedgerMoney { id: money; visible: mr.known; anchors.right: parent.right; amount: mr.amount; signedAmount: true; align: Text.AlignRight }
        StyledText { id: na; visible: !mr.known; anchors.right: parent.right; role: "caption"; text: "Not available" }
        StyledText {
            id: why; visible: mr.reason !== ""; y: lbl.implicitHeight + 2; width: parent.width
            role: "caption"; tint: AppColors.muted; wrapMode: Text.Wrap; text: mr.reason
        }
    }
    // The rows of the evidence, each made as its kind: a bill or receipt, a caption, a heading, a made-up line,
    // the "more" button or the progress bar; the chooser picks the delegate, so a row is no loader over it.
    DelegateChooser {
        id: entryRows
        role: "kind"
        DelegateChoice { roleValue: "bill"; VoucherRow {} }
        DelegateChoice { roleValue: "receipt"; VoucherRow {} }
        DelegateChoice { roleValue: "caption"; CaptionRow {} }
        DelegateChoice { roleValue: "heading"; HeadingRow {} }
        DelegateChoice { roleValue: "madeUp"; MadeUpRow {} }
        DelegateChoice { roleValue: "more"; MoreRow {} }
        DelegateChoice { ProgressRow {} }
    }
    // Made 25 at a time by "Show 25 more": plain texts in styles worked out once for the screen, the amount's
    // texts made in C++ with the row, and "Not available" only on a row without an amount.
    readonly property var rowNameStyle: AppTypography.style("reportName", AppTypography.context, AppColors.accent)
    readonly property var rowCaptionStyle: AppTypography.style("caption", AppTypography.context)
    readonly property var rowMoneyStyle: AppTypography.metric(AppTypography.context, undefined, 14.5)
    readonly property font rowPaiseFont: Qt.font({ family: rowMoneyStyle.font.family, weight: rowMoneyStyle.font.weight,
                                                   pixelSize: Math.round(rowMoneyStyle.font.pixelSize * 0.7) })
    // Six items a row: two lines at the left, the amount (its paise smaller) or "Not available" at the right, and
    // the row's own press and keyboard focus ring.
    component VoucherRow: Item {
        id: vr
        required property var row
        readonly property bool known: row.known === true
        readonly property bool ringShown: AppFocus.fromKeyboard && activeFocus
        objectName: row.rowKey || ""
        width: parent ? parent.width : 0
        height: Math.max(48, vrTitle.implicitHeight + vrSub.implicitHeight + 12)
        activeFocusOnTab: true
        // The row is read as one: its title and its amount.
        Accessible.role: Accessible.Button
        Accessible.name: (row.title || "") + ", " + (known ? row.spoken || "" : "Not available")
        Accessible.onPressAction: vr.open()
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                vr.open()
            }
        }
        function open() { viewState.openEvidenceRow(row.kind, row.guid) }
        VText {
            id: vrTitle
            y: (vr.height - implicitHeight - vrSub.implicitHeight) / 2
            width: vr.width - trailMain.implicitWidth - trailPaise.implicitWidth - 12
            font: screen.rowNameStyle.font; color: screen.rowNameStyle.color
            elide: Text.ElideRight; text: vr.row.title || ""
        }
        VText {
            id: vrSub
            anchors.top: vrTitle.bottom
            width: vrTitle.width
            font: screen.rowCaptionStyle.font; color: screen.rowCaptionStyle.color
            wrapMode: Text.Wrap; text: vr.row.subtitle || ""
        }
        VText {
            id: trailMain
            objectName: vr.known ? "customerMoneyText" : ""
            x: vr.width - implicitWidth - trailPaise.implicitWidth
            anchors.verticalCenter: parent.verticalCenter
            font: vr.known ? screen.rowMoneyStyle.font : screen.rowCaptionStyle.font
            color: vr.known ? screen.rowMoneyStyle.color : screen.rowCaptionStyle.color
            text: vr.known ? vr.row.main || "" : "Not available"
        }
        VText {
            id: trailPaise
            anchors.left: trailMain.right
            anchors.baseline: trailMain.baseline
            font: screen.rowPaiseFont; color: screen.rowMoneyStyle.color
            text: vr.known ? vr.row.paise || "" : ""
        }
        MouseArea {
            signal tapped()
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tapped()
            onTapped: vr.open()
        }
        Rectangle {
            visible: vr.ringShown
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: AppColors.focusRing
            radius: 4
        }
    }
    component CaptionRow: StyledText {
        required property var row
        objectName: row.rowKey || ""
        width: parent ? parent.width : 0
        role: "caption"; wrapMode: Text.Wrap
        tint: row.muted ? AppColors.muted : undefined; text: row.text || ""
    }
    component HeadingRow: Column {
        id: hr
        required property var row
        objectName: row.rowKey || ""
        width: parent ? parent.width : 0
        spacing: 8; topPadding: 6
        Thin {}
        StyledText { role: "labelStrong"; text: hr.row.text || "" }
    }
    component MadeUpRow: MoneyRow {
        required property var row
        objectName: row.rowKey || ""
        label: row.label || ""; strong: row.strong === true; amount: row.amount
    }
    component MoreRow: Chevron {
        required property var row
        objectName: "customer-summary-more"
        text: row.text || ""; open: false
        onClicked: viewState.showMore()
    }
    component ProgressRow: ProgressBar {
        required property var row
        objectName: row.rowKey || ""
        width: parent ? parent.width : 0
        indeterminate: true
    }
    component HeroPeriod: Column {
        id: hp
        property var side
        spacing: 4
        StyledText { role: "caption"; text: hp.side.title }
        StyledText { visible: hp.side.name !== ""; width: hp.width; role: "labelStrong"; wrapMode: Text.Wrap; text: hp.side.name }
        Dates { width: hp.width; fromText: hp.side.fromText; toText: hp.side.toText; meta: true }
        Text {
            id: amountLine
            readonly property bool has: hp.side.amountText !== ""
            readonly property var heroStyle: AppTypography.reportHero(AppTypography.context, screen.width >= 360 ? 34 : 27)
            readonly property var strongStyle: AppTypography.labelStrong(AppTypography.context)
            width: hp.width
            font: has ? heroStyle.font : strongStyle.font
            color: has ? heroStyle.color : strongStyle.color
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            elide: Text.ElideNone
            textFormat: Text.RichText
            text: CustomerKit.unitMarkup(hp.side.amountText, font.pixelSize)
        }
        CustomerLedgerMoney {
            visible: hp.side.exact !== undefined && hp.side.exact !== null
            opacity: 0.68; amount: hp.side.exact; signedAmount: true
        }
        StyledText { visible: hp.side.reason !== ""; width: hp.width; role: "caption"; tint: AppColors.muted; wrapMode: Text.Wrap; text: hp.side.reason }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar { look: QbLooks.bar; title: viewState.title; titleName: "customer-summary-title" }
        loadingShown: viewState.loading
        failedShown: !viewState.loading && (viewState.status === ScreenState.Failed || !viewState.hasData)
        emptyShown: false
        loadedShown: !viewState.loading && viewState.status !== ScreenState.Failed && viewState.hasData
        loadingContent: BusyIndicator {
            objectName: "customer-summary-loading"
            anchors.centerIn: parent
            running: viewState.loading
            visible: running
        }
        failedContent: RetryPrompt {
            objectName: "customer-summary-failed"
            readonly property var sentenceStyle: AppTypography.style("reportBody", AppTypography.context, undefined, undefined,
                                                                  undefined, Font.Normal)
            readonly property var look: AppTypography.style("reportAction", AppTypography.context, AppColors.accent)
            anchors.centerIn: parent
            width: screen.bodyWidth
            spacing: 12
            text: "Customer summary could not be read."
            textFont: sentenceStyle.font
            textColor: sentenceStyle.color
            actionName: "customer-summary-try-again"
            actionFont: look.font; actionColor: look.color
            action.padding: 4; action.height: Math.max(44, action.implicitHeight - 4)
            onRetried: viewState.retry()
        }

        Flickable {
            id: list
            objectName: "customer-summary-list"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 32
            Column {
                id: body
                x: (list.width - screen.bodyWidth) / 2
                y: 16
                width: screen.bodyWidth
                spacing: 12

                StyledText { width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: viewState.customerName; visible: text !== "" }
                Rectangle {
                    objectName: "customer-summary-period"
                    width: Math.min(periodLabel.implicitWidth + 24, parent.width)
                    height: Math.max(40, periodLabel.implicitHeight + 14)
                    radius: 10
                    color: AppColors.card
                    border.color: AppColors.border
                    StyledText {
                        id: periodLabel
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.parent.width - 24)
                        role: "reportAction"; tint: AppColors.accent; wrapMode: Text.Wrap
                        text: viewState.periodText
                    }
                    VTapArea { anchors.fill: parent; Accessible.name: "Change period"; onTapped: viewState.choosePeriod() }
                }
                Flow {
                    id: cards
                    width: parent.width
                    spacing: 12
                    readonly property var widths: viewState.cardWidths(width, screen.textScale)
                    Repeater {
                        model: viewState.seriesCards
                        delegate: Rectangle {
                            id: seriesCardDelegate
                            required property var row
                            required property int index
                            readonly property var modelData: row
                            objectName: "customer-summary-series-" + modelData.series
                            width: cards.widths[index]
                            height: Math.max(46, cardLabel.implicitHeight + 16)
                            radius: 12
                            color: modelData.current ? AppColors.selectedFill : AppColors.card
                            border.color: modelData.current ? AppColors.accent : AppColors.border
                            StyledText {
                                id: cardLabel
                                anchors.centerIn: parent
                                width: parent.width - 12
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                role: "labelStrong"
                                tint: seriesCardDelegate.modelData.current ? AppColors.accent : undefined
                                text: seriesCardDelegate.modelData.label
                            }
                            VTapArea {
                                anchors.fill: parent
                                Accessible.name: seriesCardDelegate.modelData.label
                                Accessible.checked: seriesCardDelegate.modelData.current
                                onTapped: viewState.setSeries(seriesCardDelegate.modelData.series)
                            }
                        }
                    }
                }
                OnbCard {
                    objectName: "customer-summary-hero"
                    visible: viewState.hero.count > 0
                    Column {
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: viewState.hero
                            delegate: Column {
                                id: section
                                required property var row
                                required property int index
                                readonly property var modelData: row
                                readonly property bool stacked: width < 280 || screen.textScale * 16 > 20
                                width: parent.width
                                spacing: 8
                                Thin { visible: section.index > 0 }
                                StyledText { role: "caption"; text: section.modelData.title }
                                Grid {
                                    width: parent.width
                                    columns: section.stacked ? 1 : 3
                                    columnSpacing: 12
                                    rowSpacing: 8
                                    readonly property real sideWidth: section.stacked ? width : (width - 25) / 2
                                    HeroPeriod { objectName: "customer-summary-hero-selected"; width: parent.sideWidth; side: section.modelData.sides[0] }
                                    Rectangle { width: section.stacked ? parent.width : 1; height: section.stacked ? 1 : 60; color: AppColors.border }
                                    HeroPeriod { objectName: "customer-summary-hero-comparison"; width: parent.sideWidth; side: section.modelData.sides[1] }
                                }
                            }
                        }
                    }
                }
                OnbCard {
                    objectName: "customer-summary-chart-card"
                    Column {
                        width: parent.width
                        spacing: 10
                        StyledText { width: parent.width; role: "reportTitle"; wrapMode: Text.Wrap; text: viewState.chartTitle }
                        StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.chartCaption }
                        OnbSegmented {
                            objectName: "customer-summary-basis"
                            width: parent.width
                            values: ["trend", "comparison"]
                            labels: ["Trend", "Period comparison"]
                            value: viewState.basis
                            onChanged: (choice) => viewState.setBasis(choice)
                        }
                        AnalysisChart { width: parent.width; visible: viewState.chartShown; chart: viewState.chart }
                        StyledText {
                            visible: !viewState.chartShown; width: parent.width; role: "caption"; wrapMode: Text.Wrap
                            text: "The trend is not available for these dates."
                        }
                        StyledText { visible: text !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: viewState.chartHint }
                        Column {
                            objectName: "customer-summary-selected"
                            visible: viewState.selected.shown
                            width: parent.width
                            spacing: 8
                            Thin {}
                            StyledText { width: parent.width; role: "labelStrong"; tint: AppColors.accent; wrapMode: Text.Wrap; text: viewState.selected.heading || "" }
                            Dates { fromText: viewState.selected.fromText || ""; toText: viewState.selected.toText || "" }
                            Repeater {
                                model: viewState.selected.figures || []
                                delegate: MoneyRow {
                                    required property var modelData
                                    label: modelData.title; known: modelData.known; amount: modelData.amount; reason: modelData.reason
                                }
                            }
                            Chevron {
                                objectName: "customer-summary-evidence-toggle"
                                visible: viewState.selected.toggle === true
                                text: viewState.selected.toggleText || ""
                                open: viewState.selected.open === true
                                onClicked: viewState.toggleEvidence()
                            }
                            Repeater {
                                model: viewState.evidence
                                delegate: entryRows
                            }
                        }
                        Chevron {
                            objectName: "customer-summary-show-all"
                            visible: viewState.showAllText !== ""
                            text: viewState.showAllText
                            open: viewState.showAll
                            onClicked: viewState.toggleShowAll()
                        }
                        Repeater {
                            model: viewState.periodRows
                            delegate: Item {
                                id: periodRowDelegate
                                required property var row
                                readonly property var modelData: row
                                objectName: "customer-summary-period-" + modelData.key
                                width: parent.width
                                height: Math.max(44, prow.implicitHeight + 8)
                                Column {
                                    id: prow
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - ptrail.width - 12
                                    StyledText { width: parent.width; role: "reportName"; elide: Text.ElideRight; text: periodRowDelegate.modelData.title }
                                    StyledText { width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: periodRowDelegate.modelData.subtitle }
                                }
                                Item {
                                    id: ptrail
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: periodRowDelegate.modelData.known ? pm.width : pn.implicitWidth
                                    height: Math.max(pm.implicitHeight, pn.implicitHeight)
                                    CustomerLedgerMoney { id: pm; visible: periodRowDelegate.modelData.known; anchors.right: parent.right; amount: periodRowDelegate.modelData.amount; signedAmount: true; align: Text.AlignRight }
                                    StyledText { id: pn; visible: !periodRowDelegate.modelData.known; anchors.right: parent.right; role: "caption"; text: "Not available" }
                                }
                                VTapArea { anchors.fill: parent; Accessible.name: periodRowDelegate.modelData.title; onTapped: viewState.select(periodRowDelegate.modelData.key) }
                            }
                        }
                        Thin {}
                        Repeater {
                            model: viewState.basisNotes
                            delegate: StyledText {
                                required property var row
                                readonly property var modelData: row
                                width: parent.width; wrapMode: Text.Wrap
                                role: modelData.strong ? "labelStrong" : "caption"; text: modelData.text
                            }
                        }
                    }
                }
                OnbCard {
                    objectName: "customer-summary-made-up-card"
                    Column {
                        width: parent.width
                        spacing: 8
                        Chevron {
                            objectName: "customer-summary-made-up"
                            text: "Sales, Credit Notes and adjustments"
                            open: viewState.madeUpOpen
                            onClicked: viewState.toggleMadeUp()
                        }
                        Repeater {
                            model: viewState.madeUp
                            delegate: Column {
                                id: mu
                                required property var row
                                readonly property var modelData: row
                                width: parent.width
                                spacing: 6
                                Thin {}
                                StyledText { width: parent.width; role: "labelStrong"; tint: AppColors.accent; wrapMode: Text.Wrap; text: mu.modelData.heading }
                                Dates { fromText: mu.modelData.fromText; toText: mu.modelData.toText }
                                StyledText { visible: mu.modelData.reason !== ""; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: mu.modelData.reason }
                                Repeater {
                                    model: mu.modelData.rows
                                    delegate: MoneyRow { required property var modelData; label: modelData.label; strong: modelData.strong; amount: modelData.amount }
                                }
                            }
                        }
                    }
                }
                CustomerMetricRelatedReports {
                    visible: count > 0
                    width: parent.width
                    model: viewState.related
                    onOpened: (id) => viewState.openRelated(id)
                }
            }
        }
    }
}
