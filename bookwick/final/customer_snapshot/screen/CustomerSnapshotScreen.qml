pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Loading
import Velmora.Final.Shared
import Velmora.QbKit
import Velmora.DashboardCards
import Velmora.Final.Stories
import Velmora.Final.CustomerSnapshot

// One customer for a period: header, period, figures, items, activity, folds and share. The state composes
// every text and row; this lays them out.
//   companyGuid, ledgerGuid, fromDate, toDate (yyyyMMdd; the openers' other names too), compareFromDate,
//   compareToDate, companyName, customerName, focusKey (the section the page is opened for), title; loader (optional, from C++).
Rectangle {
    id: screen
    objectName: "customerSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string compareFromDate
    property string compareToDate
    property string companyName
    property string customerName
    property string customer
    property string ledgerName
    property string focusKey
    property string title
    property string wording
    property var loader: undefined
    color: AppColors.page

    CustomerSnapshotScreenState {
        id: viewState
        layoutWidth: Math.max(0, Math.min(screen.width, 760) - 64)
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    // Hosts the balance movement's story; its inputs come composed from the reply.
    LedgerStorySheetState { id: storyHost }
    Connections {
        target: viewState
        function onAnswerChanged() { if (viewState.storyInputs !== undefined) storyHost.open({ inputs: viewState.storyInputs }) }
    }
    readonly property bool storyShown: viewState.folds.movementStory === true

    function reopen() {
        viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate || fromYmd,
                         toDate: toDate || toYmd, compareFromDate: compareFromDate, compareToDate: compareToDate,
                         companyName: companyName, customerName: customerName || customer || ledgerName,
                         focus: focusKey, title: title || wording, loader: loader })
    }
    property bool completed: false
    Component.onCompleted: { completed = true; reopen() }
    onLedgerGuidChanged: if (completed) reopen()
    onFromDateChanged: if (completed) reopen()
    onToDateChanged: if (completed) reopen()
    onFocusKeyChanged: if (completed) reopen()

    readonly property int bodyKind: viewState.body

    // The page in the report frame; the failed and loading blocks centre on the whole page.
    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "customerSnapshotTitle"
            closes: true
        }
        statesOverBar: true
        defaultFailed: false
        loadingShown: screen.bodyKind === CustomerSnapshotScreenState.Loading
        failedShown: screen.bodyKind === CustomerSnapshotScreenState.Failed || screen.bodyKind === CustomerSnapshotScreenState.ReadFailed
                     || screen.bodyKind === CustomerSnapshotScreenState.Unavailable
        emptyShown: false
        loadedShown: true

        // No reply yet, failed: the sentence and the retry.
        failedContent: Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            spacing: 8
            StyledText {
                objectName: "customerSnapshotMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                role: "rowName"
                text: viewState.unavailableText
            }
            // The footer button's looks: as wide as the column, at least 48 high.
            RetryAction {
                objectName: "customerSnapshotRetry"
                visible: screen.bodyKind !== CustomerSnapshotScreenState.Unavailable
                width: parent.width
                readonly property var look: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                font: look.font; color: AppColors.accent
                minHeight: 0; height: Math.max(48, implicitHeight + 8)
                onRetried: viewState.retry()
            }
        }

        // No reply yet, loading.
        loadingContent: BoundLoader {
            active: screen.bodyKind === CustomerSnapshotScreenState.Loading
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 560)
            sourceComponent: LoadingMessagePanel {
                objectName: "customerSnapshotLoading"
                width: parent ? parent.width : 300
                label: viewState.loadingMessage
                topic: "customer"
                companyGuid: viewState.companyGuid
                fromDate: viewState.fromDate
                toDate: viewState.toDate
                prepared: null
                compact: false
            }
        }

        Flickable {
            id: content
            objectName: "customer-snapshot-content"
            visible: screen.bodyKind === CustomerSnapshotScreenState.Snapshot
            anchors.fill: parent
            contentHeight: body.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: body
                x: Math.max(16, (content.width - 760) / 2 + 16)
                y: 16
                width: Math.min(content.width, 760) - 32
                spacing: 12
                readonly property var blocks: viewState.blocks

                ProgressBar {
                    objectName: "customerSnapshotRefreshing"
                    visible: viewState.refreshing
                    indeterminate: true
                    width: parent.width
                }
                VButton {
                    role: VButton.Footer
                    width: parent ? parent.width : implicitWidth
                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    color: AppColors.accent
                    objectName: "customerSnapshotRefreshFailed"
                    visible: viewState.refreshFailed
                    text: "Refresh failed. Tap to try again."
                    onTapped: viewState.retry()
                }

                // Header.
                OnbCard {
                    objectName: "customerSnapshotHeader"
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 4
                        StyledText {
                            objectName: "customerSnapshotCompany"
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            text: viewState.header.company || ""
                        }
                        StyledText {
                            objectName: "customerSnapshotName"
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "reportTitle"
                            text: viewState.header.customer || ""
                        }
                        CustomerSupplierCaption {
                            objectName: "customerSnapshotSupplier"
                            width: parent.width
                            activity: (viewState.header.supplierLabel || "") !== ""
                                      ? ({ label: viewState.header.supplierLabel, info: viewState.header.supplierInformation || "" }) : null
                        }
                        StyledText {
                            objectName: "customerSnapshotPlace"
                            visible: text !== ""
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            text: viewState.header.place || ""
                        }
                        Grid {
                            id: actionsGrid
                            width: parent.width
                            // Four across while they fit, else two rows of two.
                            columns: width >= 4 * 96 ? 4 : 2
                            readonly property real cell: width / columns
                            VButton { role: VButton.Footer; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; width: actionsGrid.cell; objectName: "customer-snapshot-call"; text: "Call"; onTapped: viewState.contact("call") }
                            VButton { role: VButton.Footer; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; width: actionsGrid.cell; objectName: "customer-snapshot-whatsapp"; text: "WhatsApp"; onTapped: viewState.contact("whatsapp") }
                            VButton { role: VButton.Footer; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; width: actionsGrid.cell; objectName: "customer-snapshot-details"; text: "Details"; onTapped: viewState.showDetails() }
                            VButton { role: VButton.Footer; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; width: actionsGrid.cell; objectName: "customer-snapshot-open-ledger"; text: "Ledger"; onTapped: viewState.openLedger() }
                        }
                        AnalysisDoor { width: parent.width }
                    }
                }

                PeriodCard { width: parent.width }

                // The payment habit alone.
                OnbCard {
                    objectName: "customerSnapshotHabitCard"
                    visible: body.blocks.habitCard === true
                    width: parent.width
                    HabitBlock { width: parent.width }
                }

                // Figures.
                OnbCard {
                    objectName: "customerSnapshotMetrics"
                    visible: body.blocks.metrics === true
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 12
                        Grid {
                            id: tileGrid
                            width: parent.width
                            columns: viewState.tilesInPairs ? 2 : 1
                            columnSpacing: 12
                            rowSpacing: 12
                            Repeater {
                                model: viewState.tiles
                                delegate: Item {
                                    id: tile
                                    required property string tileKey
                                    required property string label
                                    required property string value
                                    required property string caption
                                    required property bool attention
                                    objectName: "customer-snapshot-tile-" + tileKey
                                    width: (tileGrid.width - (tileGrid.columns - 1) * 12) / tileGrid.columns
                                    height: tileColumn.implicitHeight
                                    Column {
                                        id: tileColumn
                                        width: parent.width
                                        spacing: 2
                                        Row {
                                            spacing: 6
                                            Rectangle { visible: tile.attention; width: 8; height: 8; radius: 4; color: AppColors.dangerInk; anchors.verticalCenter: parent.verticalCenter }
                                            StyledText { objectName: "tileLabel"; role: "label"; text: tile.label + " ›" }
                                        }
                                        StyledText { objectName: "tileValue"; width: parent.width; role: "reportMetric"; text: tile.value; elide: Text.ElideRight }
                                        StyledText { objectName: "tileCaption"; width: parent.width; role: "caption"; wrapMode: Text.Wrap; text: tile.caption }
                                    }
                                    MouseArea { anchors.fill: parent; onClicked: viewState.tileTapped(tile.tileKey) }
                                }
                            }
                        }
                        Rectangle { visible: body.blocks.metricsExtras === true; width: parent.width; height: 1; color: AppColors.border }
                        HabitBlock { visible: body.blocks.metricsExtras === true; width: parent.width }
                        Rectangle { visible: body.blocks.metricsExtras === true; width: parent.width; height: 1; color: AppColors.border }
                        Column {
                            objectName: "customerSnapshotComparison"
                            visible: body.blocks.metricsExtras === true
                            width: parent.width
                            spacing: 4
                            StyledText { role: "labelStrong"; text: "Sales comparison" }
                            StyledText {
                                visible: viewState.comparison.available !== true
                                width: parent.width
                                wrapMode: Text.Wrap
                                role: "caption"
                                text: viewState.comparison.unavailable || ""
                            }
                            Repeater {
                                model: viewState.comparison.lines || []
                                delegate: StyledText {
                                    required property string modelData
                                    required property int index
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    role: index === 0 ? "labelStrong" : "detail"
                                    text: modelData
                                }
                            }
                            StyledText {
                                visible: text !== ""
                                width: parent.width
                                wrapMode: Text.Wrap
                                role: "caption"
                                text: viewState.comparison.period || ""
                            }
                        }
                    }
                }

                // Top items sold.
                OnbCard {
                    objectName: "customerSnapshotItems"
                    visible: body.blocks.items === true
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 8
                        StyledText { role: "rowName"; text: "Top items sold" }
                        StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.itemsCaption }
                        Repeater {
                            model: viewState.items
                            delegate: SnapshotRowView { width: parent ? parent.width : 0; onTapped: (key) => viewState.openItem(key) }
                        }
                        VButton {
                            role: VButton.Footer
                            width: parent ? parent.width : implicitWidth
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            objectName: "customerSnapshotMoreItems"
                            visible: viewState.moreItems
                            text: "Load more items"
                            onTapped: viewState.loadMoreItems()
                        }
                    }
                }

                // Recent activity.
                OnbCard {
                    objectName: "customerSnapshotActivity"
                    visible: body.blocks.activity === true
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 8
                        StyledText { role: "rowName"; text: "Recent activity" }
                        ActivityBlock { width: parent.width }
                    }
                }

                // Folds: the last sale and how the balance moved.
                OnbCard {
                    objectName: "customerSnapshotFolds"
                    visible: body.blocks.folds === true
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 8
                        Item {
                            objectName: "customer-snapshot-last_sale"
                            visible: body.blocks.lastSaleFold === true
                            width: parent.width
                            height: lastRow.implicitHeight
                            Column {
                                id: lastRow
                                width: parent.width
                                StyledText { role: "rowName"; text: "Last sale " + (viewState.folds.lastSaleOpen ? "▴" : "▾") }
                                StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.lastSale.summary || "" }
                                StyledText { visible: viewState.lastSale.available === true; role: "label"; text: (viewState.lastSale.amount || "") + " · Bill total" }
                            }
                            MouseArea { anchors.fill: parent; onClicked: viewState.toggleFold("last_sale") }
                        }
                        LastSaleBody {
                            visible: body.blocks.lastSaleFold === true && viewState.folds.lastSaleOpen === true
                            width: parent.width
                        }
                        Rectangle { visible: body.blocks.lastSaleFold === true && body.blocks.movementFold === true; width: parent.width; height: 1; color: AppColors.border }
                        MovementFold { visible: body.blocks.movementFold === true; width: parent.width }
                    }
                }

                // Share and download.
                OnbCard {
                    objectName: "customerSnapshotShareCard"
                    visible: body.blocks.share === true
                    width: parent.width
                    Row {
                        width: parent.width
                        VButton {
                            role: VButton.Footer
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            width: parent.width / 2
                            objectName: "customerSnapshotDownload"
                            text: "Download"
                            active: viewState.actionsEnabled
                            onTapped: viewState.downloadSummary()
                        }
                        VButton {
                            role: VButton.Footer
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            width: parent.width / 2
                            objectName: "customerSnapshotShare"
                            text: "Share"
                            active: viewState.actionsEnabled
                            onTapped: viewState.shareSummary()
                        }
                    }
                }
            }
        }

        // The focused answer: the name, the period and one card answering the question.
        Flickable {
            id: question
            objectName: "customer-question-content"
            visible: screen.bodyKind === CustomerSnapshotScreenState.Focused
            anchors.fill: parent
            contentHeight: questionBody.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: questionBody
                x: Math.max(16, (question.width - 760) / 2 + 16)
                y: 16
                width: Math.min(question.width, 760) - 32
                spacing: 12
                readonly property var f: viewState.focused
                readonly property int kind: viewState.answer

                ProgressBar { visible: viewState.refreshing; indeterminate: true; width: parent.width }
                VButton {
                    role: VButton.Footer
                    width: parent ? parent.width : implicitWidth
                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                    color: AppColors.accent
                    objectName: "customerQuestionRefreshFailed"
                    visible: viewState.refreshFailed
                    text: "Refresh failed. Tap to try again."
                    onTapped: viewState.retry()
                }
                OnbCard {
                    objectName: "customerQuestionName"
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 4
                        StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.header.company || "" }
                        StyledText { width: parent.width; wrapMode: Text.Wrap; role: "reportTitle"; text: viewState.header.customer || "" }
                    }
                }
                PeriodCard { width: parent.width }
                OnbCard {
                    objectName: "customerQuestionAnswer"
                    width: parent.width
                    Column {
                        width: parent.width
                        spacing: 6
                        // The figure: money, closing or overdue.
                        StyledText {
                            visible: questionBody.kind === CustomerSnapshotScreenState.Money
                            role: "rowName"
                            text: questionBody.f.label || ""
                        }
                        StyledText {
                            objectName: "customerQuestionHero"
                            visible: text !== ""
                            width: parent.width
                            role: "reportHero"
                            text: questionBody.f.hero || ""
                        }
                        StyledText { visible: text !== ""; width: parent.width; role: "caption"; text: questionBody.f.exact || "" }
                        StyledText { objectName: "customerQuestionCaption"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: questionBody.f.caption || "" }
                        StyledText { objectName: "customerQuestionUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: questionBody.f.unavailable || "" }
                        VButton {
                            role: VButton.Footer
                            width: parent ? parent.width : implicitWidth
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            objectName: "customerQuestionViewEntries"
                            visible: questionBody.f.viewEntries === true
                            text: "View entries"
                            onTapped: viewState.openReceiptMonths()
                        }
                        StyledText { visible: notCountedList.count > 0; role: "labelStrong"; text: "Not counted" }
                        Repeater {
                            id: notCountedList
                            model: viewState.notCountedRows
                            delegate: SnapshotRowView {
                                width: parent ? parent.width : 0
                                onTapped: (guid) => viewState.openRow(guid)
                                onSecondTapped: (guid) => viewState.openPayments(guid)
                            }
                        }
                        VButton {
                            role: VButton.Footer
                            width: parent ? parent.width : implicitWidth
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            objectName: "customerQuestionOpenBills"
                            visible: questionBody.f.openBills === true
                            text: "Open bills behind overdue"
                            onTapped: viewState.tileTapped("overdue")
                        }
                        // The supplier answer.
                        StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "rowName"; text: questionBody.f.stateLine || "" }
                        StyledText {
                            visible: questionBody.kind === CustomerSnapshotScreenState.Supplier
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "caption"
                            text: questionBody.f.information || ""
                        }
                        StyledText { visible: text !== ""; role: "labelStrong"; text: questionBody.f.vouchersHeading || questionBody.f.evidenceHeading || "" }
                        Repeater {
                            model: viewState.focusedRows
                            delegate: SnapshotRowView { width: parent ? parent.width : 0; onTapped: (guid) => viewState.openRow(guid) }
                        }
                        VButton {
                            role: VButton.Footer
                            width: parent ? parent.width : implicitWidth
                            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                            color: AppColors.accent
                            objectName: "customerQuestionMoreVouchers"
                            visible: questionBody.f.moreVouchers === true
                            text: "Load next 20 vouchers"
                            onTapped: viewState.loadMoreVouchers()
                        }
                        // The answers the snapshot's own blocks give.
                        ActivityBlock { visible: questionBody.kind === CustomerSnapshotScreenState.Activity; width: parent.width }
                        LastSaleBody { visible: questionBody.kind === CustomerSnapshotScreenState.LastSale; width: parent.width }
                        MovementBody { visible: questionBody.kind === CustomerSnapshotScreenState.Movement; width: parent.width }
                        MovementFold { visible: questionBody.kind === CustomerSnapshotScreenState.Closing; width: parent.width }
                        HabitBlock { visible: questionBody.kind === CustomerSnapshotScreenState.Habit; width: parent.width }
                        StyledText {
                            objectName: "customerQuestionNotAvailable"
                            visible: questionBody.kind === CustomerSnapshotScreenState.NotAvailable
                            width: parent.width
                            wrapMode: Text.Wrap
                            role: "rowName"
                            text: questionBody.f.notAvailable || ""
                        }
                    }
                }
            }
        }
    }

    // The figure, details, habit and paying-entries sheets: the kit's bottom sheet under the house title row,
    // closed by its button, a drag or a tap outside; the state says which one is open.
    Connections {
        target: viewState
        function onSheetChanged() {
            if (viewState.sheet.shown) {
                if (!infoSheet.opened) infoSheet.open()
            } else if (infoSheet.opened || infoSheet.visible) {
                infoSheet.close()
            }
        }
    }
    BottomSheet {
        id: infoSheet
        objectName: "customerSnapshotSheet"
        sheetColor: AppColors.card
        edgeColor: AppColors.border
        dragHandle: true
        maxHeightRatio: 0.85
        onClosed: if (viewState.sheet.shown) viewState.closeSheet()
        contentItem: InfoSheetBody {}
    }

    StyledText {
        objectName: "customerSnapshotSnack"
        visible: text !== ""
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 24
        role: "label"
        text: viewState.snack
        z: 6
    }

    // The period card: the comparison control; the as-on line; or the period control with its quick choices.
    component PeriodCard: OnbCard {
        id: periodCard
        readonly property int form: viewState.periodForm
        Column {
            width: parent.width
            spacing: 4
            FinalComparisonDateControl {
                objectName: "customer-snapshot-date-control"
                visible: periodCard.form === CustomerSnapshotScreenState.Comparison
                width: parent.width
                compare: true
                selection: viewState.periodSelection
                comparison: viewState.comparisonSelection
                onMainChosen: (period) => viewState.applyPeriod(period)
                onComparisonChosen: (period) => viewState.applyComparison(period)
            }
            Item {
                objectName: "customer-snapshot-as-on"
                visible: periodCard.form === CustomerSnapshotScreenState.AsOnLine
                width: parent.width
                height: Math.max(asOnText.implicitHeight, asOnChange.implicitHeight)
                StyledText {
                    id: asOnText
                    width: parent.width - asOnChange.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    role: "label"
                    text: viewState.header.asOnLine || ""
                }
                VButton { id: asOnChange; role: VButton.Footer; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; objectName: "customer-snapshot-as-on-change"; anchors.right: parent.right; width: 128; text: "Change"; onTapped: viewState.changeAsOn() }
            }
            FinalDateControl {
                objectName: "customer-snapshot-date-control"
                visible: periodCard.form === CustomerSnapshotScreenState.DateControl
                         || periodCard.form === CustomerSnapshotScreenState.DateControlAsOn
                width: parent.width
                rangeKey: "final-date-applied"
                selection: viewState.periodSelection
                onPeriodChosen: (period) => viewState.applyPeriod(period)
            }
            StyledText {
                objectName: "customer-snapshot-as-on"
                visible: periodCard.form === CustomerSnapshotScreenState.DateControlAsOn
                width: parent.width
                role: "caption"
                text: viewState.header.asOn || ""
            }
        }
    }

    // The door to the customer analysis pages.
    component AnalysisDoor: Item {
        objectName: "customer-analysis-door"
        height: doorRow.implicitHeight + 12
        Row {
            id: doorRow
            y: 6
            width: parent.width
            spacing: 8
            StyledText { role: "rowName"; text: "◔" }
            Column {
                width: parent.width - 48
                StyledText { role: "rowName"; text: "Customer analysis" }
                StyledText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: "Sales Performance · Customer Sales trend" }
            }
            StyledText { role: "caption"; text: "›" }
        }
        MouseArea { anchors.fill: parent; onClicked: viewState.openAnalysis() }
    }

    component ActivityBlock: Column {
        spacing: 8
        Repeater {
            model: viewState.activityCaptions
            delegate: StyledText { required property string modelData; width: parent ? parent.width : 0; wrapMode: Text.Wrap; role: "caption"; text: modelData }
        }
        Repeater {
            model: viewState.activity
            delegate: SnapshotRowView { width: parent ? parent.width : 0; onTapped: (guid) => viewState.openRow(guid) }
        }
        VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: "customerSnapshotMoreActivity"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: viewState.moreActivity
            text: "Load more activity"
            onTapped: viewState.loadMoreActivity()
        }
    }

    component LastSaleBody: Column {
        id: lastSaleBody
        spacing: 4
        readonly property var sale: viewState.lastSale
        StyledText { visible: lastSaleBody.sale.available !== true; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: lastSaleBody.sale.unavailable || "" }
        StyledText { visible: lastSaleBody.sale.available === true && text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: lastSaleBody.sale.caption || "" }
        Repeater {
            model: lastSaleBody.sale.units || []
            delegate: StyledText { required property string modelData; role: "caption"; text: modelData }
        }
        Repeater {
            model: viewState.lastSaleRows
            delegate: SnapshotRowView { width: parent ? parent.width : 0 }
        }
        Item {
            visible: (lastSaleBody.sale.adjustments || "") !== ""
            width: parent.width
            height: adjustments.implicitHeight
            StyledText { role: "label"; text: "Sales adjustments" }
            StyledText { id: adjustments; anchors.right: parent.right; role: "labelStrong"; text: lastSaleBody.sale.adjustments || "" }
        }
        Rectangle { visible: lastSaleBody.sale.available === true; width: parent.width; height: 1; color: AppColors.border }
        Item {
            visible: lastSaleBody.sale.available === true
            width: parent.width
            height: netSales.implicitHeight
            StyledText { role: "label"; text: "Net sales · excluding GST" }
            StyledText { id: netSales; anchors.right: parent.right; role: "labelStrong"; text: lastSaleBody.sale.netSales || "" }
        }
        Repeater {
            model: lastSaleBody.sale.caveats || []
            delegate: StyledText { required property string modelData; width: parent ? parent.width : 0; wrapMode: Text.Wrap; role: "caption"; text: modelData }
        }
        VButton {
            role: VButton.Footer
            width: parent ? parent.width : implicitWidth
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            objectName: "customer-snapshot-open-last-sale"
            visible: (lastSaleBody.sale.openBill || "") !== ""
            text: "🧾 " + (lastSaleBody.sale.openBill || "")
            onTapped: viewState.openLastSale()
        }
    }

    component MovementFold: Column {
        spacing: 8
        Item {
            objectName: "customer-snapshot-balance_movement"
            width: parent.width
            height: moveRow.implicitHeight
            StyledText { id: moveRow; role: "rowName"; text: "How the balance moved " + (viewState.folds.movementOpen ? "▴" : "▾") }
            MouseArea { anchors.fill: parent; onClicked: viewState.toggleFold("balance_movement") }
        }
        MovementBody { visible: viewState.folds.movementOpen === true; width: parent.width }
    }

    component MovementBody: Column {
        spacing: 8
        ProgressBar { visible: viewState.folds.movementLoading === true; indeterminate: true; width: parent.width }
        StyledText {
            objectName: "customerSnapshotMovement"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            role: "caption"
            text: viewState.folds.movementText || ""
        }
        LedgerStory {
            objectName: "customerSnapshotStory"
            visible: screen.storyShown
            width: parent.width
            storyState: storyHost.storyState
        }
    }

    component HabitBlock: Item {
        objectName: "customer-snapshot-payment-habit"
        height: habitColumn.implicitHeight
        Column {
            id: habitColumn
            width: parent.width
            spacing: 2
            StyledText { role: "rowName"; text: "Payment habit ›" }
            StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "labelStrong"; text: viewState.habit.headline || "" }
            Repeater {
                model: viewState.habit.captions || []
                delegate: StyledText { required property string modelData; width: habitColumn.width; wrapMode: Text.Wrap; role: "caption"; text: modelData }
            }
        }
        MouseArea { anchors.fill: parent; onClicked: viewState.openHabitSheet() }
    }

    component InfoSheetBody: Flickable {
        objectName: "customerSnapshotSheetBody"
        implicitHeight: sheetColumn.implicitHeight + 32
        contentHeight: sheetColumn.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: sheetColumn
            x: 16
            y: 16
            width: infoSheet.width - 32
            spacing: 6
            InfoSheetHeader {
                objectName: "customerSnapshotSheetHeader"
                width: sheetColumn.width
                title: StyledText {
                    objectName: "customerSnapshotSheetTitle"
                    wrapMode: Text.Wrap
                    role: "reportTitle"
                    text: viewState.sheet.title || ""
                }
            }
            StyledText { objectName: "customerSnapshotSheetHero"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "reportMetric"; text: viewState.sheet.hero || "" }
            Repeater {
                model: viewState.sheet.lines || []
                delegate: StyledText { required property string modelData; width: sheetColumn.width; wrapMode: Text.Wrap; role: "labelStrong"; text: modelData }
            }
            StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.sheet.caption || "" }
            StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.sheet.reason || "" }
            StyledText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: viewState.sheet.note || "" }
            VButton {
                role: VButton.Footer
                width: parent ? parent.width : implicitWidth
                font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                color: AppColors.accent
                objectName: "customerSnapshotSheetMonths"
                visible: viewState.sheet.monthButton === true
                text: "Receipts counted, by month"
                onTapped: viewState.openReceiptMonths()
            }
            StyledText { visible: text !== ""; role: "labelStrong"; text: viewState.sheet.heading || "" }
            Repeater {
                model: viewState.sheetRows
                delegate: SnapshotRowView {
                    width: parent ? parent.width : 0
                    // The sheet and this row go when it closes: the state is held before.
                    onTapped: (guid) => { const state = viewState; state.closeSheet(); state.openRow(guid) }
                    onSecondTapped: (guid) => viewState.openPayments(guid)
                }
            }
            Repeater {
                model: viewState.sheet.after || []
                delegate: StyledText { required property string modelData; width: sheetColumn.width; wrapMode: Text.Wrap; role: "caption"; text: modelData }
            }
        }
    }
}
