pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Expenses

// "Expense movement" at each of its levels: the company (and at a lower level the ledger and party), the
// periods, then the waiting view, the message with the retry, or the answer: at the top its totals, the
// change and three views over the ledger rows; lower down the change, the parties or the bills and vouchers.
// One list keeps its place under "expense-movement-scroll"; only the rows in view are made.
//   companyGuid, companyName, fromYmd, toYmd, previous / previousFromYmd, previousToYmd, api, ledgerGuid,
//   ledgerName, against, againstName, movementFilter, topN, allVouchers (or the router's voucherView).
Rectangle {
    id: screen
    objectName: "expenseMovementScreen"
    property alias screenState: viewState
    property var api: null
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var previous: ({})
    property string previousFromYmd
    property string previousToYmd
    property string ledgerGuid
    property string ledgerName
    property string against
    property string againstName
    property string movementFilter: "all"
    property var topN: null
    property bool allVouchers: false
    // The router's name for the same flag.
    property bool voucherView: false
    color: AppColors.page

    ExpenseMovementScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({
        api: api, companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
        previous: previous, previousFromYmd: previousFromYmd, previousToYmd: previousToYmd, ledgerGuid: ledgerGuid,
        ledgerName: ledgerName, against: against, againstName: againstName, movementFilter: movementFilter,
        topN: topN, allVouchers: allVouchers || voucherView
    })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property real bodyX: Math.max(16, (width - 760) / 2 + 16)
    readonly property bool ready: viewState.phase === ExpenseMovementScreenState.Ready
    readonly property bool atTop: viewState.level === ExpenseMovementScreenState.Top
    readonly property var w: viewState.words
    // Side by side from 290 wide while 14-point text stays within 20 points.
    readonly property bool wide: bodyWidth >= 290 && 14 * AppTypography.scale <= 20
    readonly property color previousInk: AppColors.shade(OnbKit.Expense, 1, 2)
    readonly property color currentInk: AppColors.shade(OnbKit.Expense, 0, 2)

    ExpenseCompareBar {
        id: bar
        title: viewState.title
        exportTip: "Export complete expense comparison"
        exportEnabled: viewState.canExport
        onExportPressed: viewState.exportCsv()
        onAboutPressed: about.open()
    }

    component Line: Item {
        property string label
        property string value
        property bool exact: true
        width: parent ? parent.width : 300
        implicitHeight: (screen.wide ? Math.max(l.implicitHeight, v.implicitHeight) : l.implicitHeight + v.implicitHeight) + 8
        StyledText { id: l; role: "reportBody"; y: 4; width: screen.wide ? parent.width - v.width - 12 : parent.width; wrapMode: Text.Wrap; text: parent.label }
        StyledText {
            id: v
            role: "reportMetric"
            x: screen.wide ? parent.width - width : 0
            y: screen.wide ? 4 : l.implicitHeight + 4
            width: screen.wide ? Math.min(implicitWidth, parent.width * 0.6) : parent.width
            horizontalAlignment: screen.wide ? Text.AlignRight : Text.AlignLeft
            wrapMode: Text.Wrap
            text: parent.value
        }
    }
    component Bars: Item {
        property bool drawn: false
        property real zero: 0
        property real start: 0
        property real length: 0
        property color ink: screen.currentInk
        property real zeroHeight: 12
        property real barHeight: 7
        height: zeroHeight + 6
        Rectangle { visible: parent.drawn; x: parent.zero * parent.width; y: 3; width: 1; height: parent.zeroHeight; color: AppColors.border }
        Rectangle {
            visible: parent.drawn
            x: parent.start * parent.width
            y: 3 + (parent.zeroHeight - parent.barHeight) / 2
            width: Math.max(0, parent.length * parent.width)
            height: parent.barHeight
            radius: 3
            color: parent.ink
        }
    }
    component Totals: Flow {
        id: totals
        property var card: ({})
        width: parent ? parent.width : 300
        spacing: 12
        Repeater {
            model: [{ side: "previous", caption: "Compare from" }, { side: "current", caption: "Compare to" }]
            delegate: Column {
                id: columnDelegate
                required property var modelData
                width: screen.wide ? (totals.width - 12) / 2 : totals.width
                spacing: 4
                StyledText { role: "caption"; text: columnDelegate.modelData.caption }
                Item {
                    objectName: "movement-" + columnDelegate.modelData.side + "-date"
                    width: parent.width
                    height: Math.max(36, dateLabel.implicitHeight + 8)
                    property real radius: 6
                    StyledText { id: dateLabel; role: "labelStrong"; anchors.verticalCenter: parent.verticalCenter; width: parent.width; wrapMode: Text.Wrap; text: totals.card[columnDelegate.modelData.side + "Label"] || "" }
                    VTapArea { onTapped: viewState.pickPeriod(columnDelegate.modelData.side === "previous") }
                }
                StyledText { role: "reportMetric"; width: parent.width; wrapMode: Text.Wrap; text: totals.card[columnDelegate.modelData.side + "Figure"] || "" }
                QbExactAmount { width: parent.width; text: totals.card[columnDelegate.modelData.side + "Exact"] || "" }
            }
        }
    }
    component Section: StyledText { role: "reportSection"; width: parent ? parent.width : 300; wrapMode: Text.Wrap }
    component Body: StyledText { role: "reportBody"; width: parent ? parent.width : 300; wrapMode: Text.Wrap; visible: text !== "" }
    component Months: Column {
        id: monthsBlock
        property string heading
        property var model
        width: parent ? parent.width : 300
        spacing: 8
        Section { text: monthsBlock.heading }
        OnbCard {
            Column {
                width: parent.width
                Repeater {
                    model: monthsBlock.model
                    delegate: Column {
                        required property string key
                        required property string label
                        required property string value
                        required property bool unavailable
                        required property bool partial
                        required property bool noEntries
                        required property bool drawn
                        required property bool current
                        required property real start
                        required property real length
                        required property real zero
                        objectName: key
                        width: parent.width
                        Line { label: parent.label; value: parent.value }
                        Body { visible: parent.partial; text: "Partly covered · recorded entries only" }
                        StyledText { role: "caption"; visible: parent.noEntries; text: "No entries" }
                        Bars {
                            visible: !parent.unavailable
                            width: parent.width
                            zeroHeight: 14
                            barHeight: 8
                            height: 22
                            drawn: parent.drawn
                            zero: parent.zero
                            start: parent.start
                            length: parent.length
                            ink: parent.current ? screen.currentInk : screen.previousInk
                        }
                    }
                }
            }
        }
    }

    ListView {
        id: body
        objectName: "expense-movement-scroll"
        y: bar.height
        width: screen.width
        height: Math.max(0, screen.height - y)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        cacheBuffer: 400
        ScrollBar.vertical: ScrollBar { onPressedChanged: if (pressed) body.pinTop = false }
        // The list starts at its top and stays there while its header grows with the answer, until the user
        // scrolls.
        property bool pinTop: true
        onMovementStarted: pinTop = false
        onOriginYChanged: if (pinTop) contentY = originY
        model: screen.ready ? viewState.lines : null

        ViewPart {
            id: bodyHead
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: bodyHeadRoot.height
                    Column {
                        id: bodyHeadRoot
                        x: screen.bodyX
                        width: screen.bodyWidth
                        spacing: 12
                        Item { width: 1; height: 4 }
                        OnbLedgerName { width: parent.width; name: viewState.companyName }
                        StyledText { objectName: "movement-ledger"; role: "reportTitle"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: viewState.ledgerName }
                        Body { objectName: "movement-against"; text: viewState.againstName }
                        FinalComparisonDateControl {
                            objectName: "movement-periods"
                            visible: !screen.ready || !screen.atTop
                            width: parent.width
                            compare: true
                            selection: viewState.period
                            comparison: viewState.comparison
                            onMainChosen: (period) => viewState.applyPeriod(period, false)
                            onComparisonChosen: (period) => viewState.applyPeriod(period, true)
                        }
                        Body {
                            objectName: "movement-choose"
                            visible: viewState.phase === ExpenseMovementScreenState.NoComparison
                            text: "Choose a comparison period to see which expenses changed."
                        }
                        Column {
                            objectName: "movement-loading"
                            visible: viewState.phase === ExpenseMovementScreenState.Loading
                            width: parent.width
                            spacing: 12
                            BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: parent.visible }
                            StyledText { role: "reportBody"; width: parent.width; horizontalAlignment: Text.AlignHCenter; text: "Reading both periods…" }
                        }
                        Column {
                            objectName: "movement-message"
                            visible: viewState.phase === ExpenseMovementScreenState.Message
                            width: parent.width
                            spacing: 8
                            Body { objectName: "movement-message-text"; text: viewState.messageText }
                            RetryAction {
                                objectName: "movement-retry"
                                onRetried: viewState.retry()
                                // The link look: the strong label, underlined, the whole padded line pressable.
                                font: AppTypography.style("labelStrong", AppTypography.context).font
                                color: AppTypography.style("labelStrong", AppTypography.context).color
                                padding: 0
                                minHeight: 0
                                Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                            }
                        }

                        // The top level.
                        Column {
                            visible: screen.ready && screen.atTop
                            width: parent.width
                            spacing: 12
                            Body { text: screen.w.coverage || "" }
                            OnbCard { Totals { card: screen.w.totals || ({}) } }
                            Section { objectName: "movement-headline"; text: screen.w.headline || "" }
                            StyledText { objectName: "movement-hero"; role: "reportHero"; width: parent.width; fontSizeMode: Text.HorizontalFit; minimumPixelSize: 14; text: screen.w.hero || "" }
                            QbExactAmount { objectName: "movement-exact"; text: screen.w.exact || "" }
                            Body { text: screen.w.basis || "" }
                            Body { text: screen.w.partial || "" }
                            Body { objectName: "movement-zero-note"; text: screen.w.zeroNote || "" }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: ["What changed", "By month", "With sales"]
                                    delegate: Rectangle {
                                        id: viewTab
                                        required property int index
                                        required property string modelData
                                        objectName: "movement-view-" + index
                                        readonly property bool open: viewState.view === index
                                        width: viewLabel.implicitWidth + 24
                                        height: Math.max(40, viewLabel.implicitHeight + 16)
                                        radius: 8
                                        color: open ? AppColors.selectedFill : AppColors.card
                                        border.color: open ? AppColors.accent : AppColors.border
                                        StyledText { id: viewLabel; role: "reportBody"; anchors.centerIn: parent; tint: parent.open ? AppColors.selectedInk : AppColors.muted; text: viewTab.modelData }
                                        VTapArea { onTapped: viewState.setView(viewTab.index) }
                                    }
                                }
                            }
                            Rectangle { width: parent.width; height: 1; color: AppColors.border }
                            // What changed
                            Column {
                                visible: viewState.view === 0
                                width: parent.width
                                spacing: 8
                                QbDisclosure {
                                    objectName: "expense-movement-bridge"
                                    width: parent.width
                                    title: "How the change adds up"
                                    Line { label: "Increases across ledgers"; value: screen.w.increases || "" }
                                    Line { label: "Less decreases"; value: screen.w.decreases || "" }
                                }
                                Section { text: screen.w.sectionTitle || "" }
                                Body { text: screen.w.sectionNote || "" }
                            }
                            // By month
                            Column {
                                visible: viewState.view === 1
                                width: parent.width
                                spacing: 12
                                Months { heading: screen.w.previousWindow || ""; model: viewState.previousMonths }
                                Months { heading: screen.w.currentWindow || ""; model: viewState.currentMonths }
                                Section { text: "Expenses behind the change" }
                            }
                            // With sales
                            Column {
                                visible: viewState.view === 2
                                width: parent.width
                                spacing: 8
                                Section { text: "Expenses and sales" }
                                Body { objectName: "movement-no-sales"; text: screen.w.salesMissing ? "Sales could not be read for this comparison." : "" }
                                Column {
                                    visible: !screen.w.salesMissing
                                    width: parent.width
                                    spacing: 8
                                    Body { text: "Net sales · Before GST" }
                                    OnbCard { Totals { card: screen.w.salesTotals || ({}) } }
                                    Line { label: "Change in sales"; value: screen.w.salesChange || "" }
                                    Line { label: "Change in expenses"; value: screen.w.expenseChange || "" }
                                    Section { text: "Expenses behind the change" }
                                }
                            }
                        }

                        // A lower level.
                        Column {
                            visible: screen.ready && !screen.atTop
                            width: parent.width
                            spacing: 8
                            Line { objectName: "movement-change"; label: screen.w.changeLabel || ""; value: screen.w.changeExact || "" }
                            Body { text: "Booked expense · before TDS" }
                            Body { text: screen.w.coverage || "" }
                            Body { text: screen.w.partial || "" }
                            Body { objectName: "movement-bank-note"; text: screen.w.bankNote || "" }
                            Section { visible: viewState.level === ExpenseMovementScreenState.Parties; text: "Which party changed?" }
                            Body { visible: viewState.level === ExpenseMovementScreenState.Parties; text: "Tap a name for its bills and vouchers." }
                        }
                        Body { objectName: "movement-empty"; visible: screen.ready && text !== ""; text: screen.w.emptyRows || "" }
                        Item { width: 1; height: 0 }
                    }
                }
            }
        }
        header: bodyHead.component

        delegate: Rectangle {
            id: slot
            required property int kind
            required property string key
            required property string name
            required property string line
            required property string note
            required property string amount
            required property string changeLabel
            required property string previousAmount
            required property string currentAmount
            required property string previousReader
            required property string currentReader
            required property bool previousEntries
            required property bool currentEntries
            required property bool barsDrawn
            required property bool previousCredit
            required property bool currentCredit
            required property real previousStart
            required property real previousLength
            required property real currentStart
            required property real currentLength
            required property real zero
            required property bool tappable
            required property bool divided
            readonly property bool head: kind === ExpenseMovementScreenState.HeadLine
            objectName: key
            x: screen.bodyX
            width: screen.bodyWidth
            height: inner.implicitHeight + (head ? 14 : 24)
            color: head ? AppColors.page : AppColors.card
            ListView.onPooled: visible = false
            ListView.onReused: visible = true
            Rectangle { visible: slot.divided && !slot.head; width: parent.width; height: 1; color: AppColors.border }
            Column {
                id: inner
                x: slot.head ? 0 : 16
                y: slot.head ? 14 : 12
                width: parent.width - (slot.head ? 0 : 32)
                spacing: 4
                // A period's head at a voucher level.
                StyledText { visible: slot.head; role: "reportTitle"; size: 16; weight: Font.DemiBold; width: parent.width; wrapMode: Text.Wrap; text: slot.name }
                Line { visible: slot.head; label: "This expense"; value: slot.amount }
                StyledText { visible: slot.head && slot.note !== ""; role: "caption"; text: slot.note }
                // A ledger, party or voucher row.
                Item {
                    visible: !slot.head
                    width: parent.width
                    height: Math.max(title.implicitHeight, chevron.implicitHeight)
                    StyledText { id: title; role: "rowName"; size: 15; width: parent.width - chevron.width - 8; wrapMode: Text.Wrap; text: slot.name }
                    StyledText { id: chevron; visible: slot.tappable; x: parent.width - width; role: "reportAction"; tint: AppColors.accent; text: "›" }
                }
                StyledText { visible: slot.kind === ExpenseMovementScreenState.PartyLine; role: "caption"; size: 14; width: parent.width; wrapMode: Text.Wrap; text: slot.line }
                StyledText { visible: slot.kind === ExpenseMovementScreenState.PartyLine && slot.note !== ""; role: "caption"; width: parent.width; wrapMode: Text.Wrap; text: slot.note }
                Item {
                    visible: slot.kind === ExpenseMovementScreenState.VoucherLine
                    width: parent.width
                    height: Math.max(date.implicitHeight, voucherAmount.implicitHeight)
                    StyledText { id: date; role: "caption"; text: slot.line }
                    QbExactAmount { id: voucherAmount; width: parent.width / 2; x: parent.width - width; align: Text.AlignRight; text: slot.amount }
                }
                // A ledger's bar lines: the comparison period, then the main period.
                Repeater {
                    model: slot.kind === ExpenseMovementScreenState.LedgerLine ? ["previous", "current"] : []
                    delegate: Column {
                        id: barLine
                        required property string modelData
                        readonly property bool current: modelData === "current"
                        readonly property bool entries: current ? slot.currentEntries : slot.previousEntries
                        width: inner.width
                        Accessible.name: current ? slot.currentReader : slot.previousReader
                        Line { visible: !screen.wide; label: barLine.current ? "Compare to" : "Compare from"; value: barLine.current ? slot.currentAmount : slot.previousAmount }
                        Item {
                            width: parent.width
                            height: Math.max(18, rowAmount.implicitHeight)
                            StyledText { visible: screen.wide; width: 96; role: "reportChart"; text: barLine.current ? "Compare to" : "Compare from"; elide: Text.ElideRight }
                            Item {
                                x: screen.wide ? 96 : 0
                                width: parent.width - (screen.wide ? 96 + 8 + 82 : 0)
                                height: 18
                                Bars {
                                    visible: barLine.entries
                                    width: parent.width
                                    drawn: slot.barsDrawn
                                    zero: slot.zero
                                    start: barLine.current ? slot.currentStart : slot.previousStart
                                    length: barLine.current ? slot.currentLength : slot.previousLength
                                    ink: barLine.current ? screen.currentInk : screen.previousInk
                                }
                                StyledText { visible: !barLine.entries; role: "caption"; text: "No entries" }
                            }
                            StyledText {
                                id: rowAmount
                                visible: screen.wide
                                x: parent.width - 82
                                width: 82
                                horizontalAlignment: Text.AlignRight
                                role: "reportMetric"
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                text: barLine.current ? slot.currentAmount : slot.previousAmount
                            }
                        }
                        Body { text: (barLine.current ? slot.currentCredit : slot.previousCredit) ? "Net credit in this expense ledger" : "" }
                    }
                }
                Rectangle { visible: slot.kind === ExpenseMovementScreenState.LedgerLine; width: parent.width; height: 1; color: AppColors.border }
                Line { visible: slot.kind === ExpenseMovementScreenState.LedgerLine; label: slot.changeLabel; value: slot.amount }
            }
            VTapArea { enabled: slot.tappable; onTapped: viewState.tapLine(slot.key) }
        }

        ViewPart {
            id: bodyFoot
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: bodyFootRoot.height
                    Column {
                        id: bodyFootRoot
                        x: screen.bodyX
                        width: screen.bodyWidth
                        spacing: 8
                        Item { width: 1; height: 8 }
                        OnbTextAction {
                            objectName: "movement-all-vouchers"
                            visible: screen.ready && viewState.level === ExpenseMovementScreenState.Parties
                            label: "View all bills and vouchers"
                            onTapped: viewState.openAllVouchers()
                        }
                        QbDisclosure {
                            objectName: "expense-movement-entry-information"
                            visible: screen.ready && !screen.atTop && (screen.w.entryNote || "") !== ""
                            width: parent.width
                            title: "About these entries"
                            Body { text: screen.w.entryNote || "" }
                        }
                        Body { visible: screen.ready && screen.atTop; text: "Net expense booked · Debit less credit · Before TDS" }
                        Body { objectName: "movement-foot-note"; visible: screen.ready && screen.atTop && text !== ""; topPadding: 8; text: screen.w.footNote || "" }
                        Item { width: 1; height: 32 }
                    }
                }
            }
        }
        footer: bodyFoot.component
    }

    BottomSheet {
        id: about
        objectName: "movement-about"
        dragHandle: true
        contentItem: AboutBody {}
    }

    component AboutBody: Item {
        implicitHeight: aboutText.implicitHeight + 80
        InfoSheetClose { x: parent.width - width - 20; y: 20 }
        StyledText {
            id: aboutText
            objectName: "movement-about-text"
            role: "reportBody"
            x: 20
            y: 64
            width: parent.width - 40
            wrapMode: Text.Wrap
            text: viewState.aboutText
        }
    }
}
