pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.CashBankQuestions

// Money in or out by the other side's ledger, with its drill trail, or one party's receipts or payments.
// The state checks the reply, words every line and keeps the trail; this lays them out.
//   companyGuid, companyName, fromYmd, toYmd, call, listingId, wording, basisLine, destination, defaults,
//   moneyScope, moneyLedgerGuid, showFilters, partyGuid, partyName, pickParty: as every opener sends them.
Rectangle {
    id: screen
    objectName: "cashBankCounterpartyScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property var call: undefined
    property string listingId
    property string wording
    property string basisLine
    property string destination
    property var defaults: undefined
    property string moneyScope
    property string moneyLedgerGuid
    property bool showFilters: true
    property string partyGuid
    property string partyName
    property bool pickParty: false
    color: AppColors.page

    CashBankCounterpartyScreenState {
        id: viewState
        textScale: AppTypography.scale
        layoutWidth: Math.min(screen.width, 760) - 32
    }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd, call: call,
                         listingId: listingId, wording: wording, basisLine: basisLine, destination: destination,
                         defaults: defaults, moneyScope: moneyScope, moneyLedgerGuid: moneyLedgerGuid,
                         showFilters: showFilters, partyGuid: partyGuid, partyName: partyName, pickParty: pickParty })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onListingIdChanged: if (completed) reopen()
    onFromYmdChanged: if (completed) reopen()
    onToYmdChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }
    // The navigator's back (bar, Escape, system back) closes one drill level before the page.
    function takeBack() { return viewState.back() }

    component Card: Rectangle {
        id: card
        default property alias content: inner.data
        property int inset: 16
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 2 * inset
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: card.inset; width: parent.width - 32; spacing: 0 }
    }
    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Gap: Item { property int size: 12; width: 1; height: size }
    // A filled, outlined drop-down with its label above.
    component Choice: Column {
        id: choice
        property string label
        property var choices: null
        property string current
        signal chosen(string value)
        width: parent ? parent.width : implicitWidth
        spacing: 4
        Styled { style: AppTypography.caption(AppTypography.context, AppColors.muted); text: choice.label }
        ComboBox {
            id: box
            objectName: choice.objectName + "-box"
            width: parent.width
            font: AppTypography.reportBody(AppTypography.context).font
            model: choice.choices
            textRole: "label"
            valueRole: "value"
            currentIndex: Math.max(0, indexOfValue(choice.current))
            onActivated: choice.chosen(currentValue)
            background: Rectangle { radius: 10; color: AppColors.fill; border.width: 1; border.color: AppColors.border }
            contentItem: Styled {
                leftPadding: 12
                rightPadding: box.indicator.width + 8
                topPadding: 10; bottomPadding: 10
                verticalAlignment: Text.AlignVCenter
                maximumLineCount: 3
                elide: Text.ElideRight
                text: box.displayText
            }
            delegate: ItemDelegate {
                id: choiceDelegate
                required property var model
                width: box.width
                topPadding: 12; bottomPadding: 12
                contentItem: Styled { maximumLineCount: 3; elide: Text.ElideRight; text: choiceDelegate.model.label }
            }
        }
    }
    component Filters: Column {
        width: parent ? parent.width : implicitWidth
        spacing: 10
        property bool moreOpen: false
        Choice {
            objectName: "cash-bank-money"
            label: viewState.filters.moneyLabel || ""
            choices: viewState.moneyChoices
            current: viewState.filters.moneyValue || ""
            onChosen: (value) => viewState.chooseMoney(value)
        }
        Choice {
            objectName: "cash-bank-counter"
            visible: viewState.filters.counterShown === true
            label: viewState.filters.counterLabel || ""
            choices: viewState.counterChoices
            current: viewState.filters.counterValue || ""
            onChosen: (value) => viewState.chooseCounter(value)
        }
        VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            horizontalAlignment: Text.AlignHCenter
            objectName: "cash-bank-more-filters"
            visible: viewState.filters.counterShown === true
            x: -8
            text: "More filters" + (parent.moreOpen ? "  ▴" : "  ▾")
            onTapped: parent.moreOpen = !parent.moreOpen
        }
        Choice {
            objectName: "cash-bank-group"
            visible: viewState.filters.counterShown === true && parent.moreOpen
            label: "Tally group"
            choices: viewState.groupChoices
            current: viewState.filters.groupValue || ""
            onChosen: (value) => viewState.chooseGroup(value)
        }
        Choice {
            objectName: "cash-bank-ledger"
            visible: viewState.filters.counterShown === true && parent.moreOpen
            label: "Other-side ledger"
            choices: viewState.ledgerChoices
            current: viewState.filters.ledgerValue || ""
            onChosen: (value) => viewState.chooseLedger(value)
        }
    }
    // One result row in the layout the state chose for it.
    component ResultRow: Item {
        id: row
        // The row's roles, held as its own: a row whose list goes first still reads them.
        property string key
        property int rowIndex
        property int layout
        property string rank
        property string name
        property string line
        property string value
        property string detail
        property string exact
        property string amountKey
        property real fraction
        property bool expense
        objectName: key
        width: parent ? parent.width : 0
        implicitHeight: layout === 0 ? ranked.implicitHeight : plain.implicitHeight + 20
        height: implicitHeight
        QbRankedRow {
            id: ranked
            visible: row.layout === 0
            width: parent.width
            rank: row.rank === "" ? null : row.rank
            name: row.name
            valueText: row.value
            fraction: row.fraction
            detail: row.detail === "" ? null : row.detail
            expense: row.expense
            tappable: true
            onTapped: viewState.tapRow(row.rowIndex)
        }
        Item {
            id: plain
            visible: row.layout !== 0
            x: 16; y: 10
            width: parent.width - 32
            implicitHeight: row.layout === 2 ? narrowColumn.implicitHeight : Math.max(nameColumn.implicitHeight, amount.implicitHeight)
            Column {
                id: nameColumn
                visible: row.layout === 1
                width: parent.width - amount.width - 34
                spacing: 2
                Styled { style: AppTypography.reportName(AppTypography.context); maximumLineCount: 4; elide: Text.ElideRight; text: row.name }
                Styled { visible: text !== ""; text: row.line }
            }
            QbExactAmount {
                id: amount
                objectName: row.amountKey
                visible: row.layout === 1
                x: parent.width - width - 26
                width: Math.min(implicitWidth, parent.width * 0.45)
                wrap: true
                prominent: true
                align: Text.AlignRight
                text: row.exact
            }
            Column {
                id: narrowColumn
                visible: row.layout === 2
                width: parent.width - 26
                spacing: 2
                Styled { style: AppTypography.reportName(AppTypography.context); maximumLineCount: 2; elide: Text.ElideRight; text: row.name }
                Styled { visible: text !== ""; text: row.line }
                QbExactAmount { objectName: row.amountKey; width: parent.width; wrap: true; prominent: true; text: row.exact }
            }
            VText {
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: "›"; font.family: "DejaVu Sans"; font.pixelSize: 20 * AppTypography.scale; color: AppColors.accent
            }
        }
        VTapArea { visible: row.layout !== 0; Accessible.name: row.name; onTapped: viewState.tapRow(row.rowIndex) }
    }
    // The rows are the list's own, so a long answer makes only the rows in view; the answer above them is the
    // list's header and the paging and notes its footer.
    ReportPage {
        id: frame
        anchors.fill: parent
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "cashBankCounterpartyTitle"
            titleLines: 2
            Item {
                objectName: "cash-bank-trail-back"
                visible: viewState.trailOpen
                x: 8; width: 96; height: 44
                anchors.verticalCenter: parent.verticalCenter
                VTapArea { Accessible.name: "Back to previous answer"; onTapped: viewState.back() }
            }
        }
        reportState: viewState
        inlineStates: true

        ListView {
            id: scroll
            objectName: "cash-bank-counterparty-scroll"
            anchors.fill: parent
            clip: true
            readonly property real bodyWidth: Math.min(screen.width, 760) - 32
            readonly property real bodyX: (screen.width - bodyWidth) / 2
            readonly property bool shownAnswer: viewState.answered && viewState.status === ScreenState.Loaded
            model: shownAnswer ? viewState.rows : null
            // Each level, month and party starts at the top of its list.
            property string listKey: viewState.listKey
            onListKeyChanged: positionViewAtBeginning()
            header: listHead.component
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        width: scroll.width
                        height: body.implicitHeight + 16
                        Column {
                            id: body
                            width: scroll.bodyWidth
                            x: scroll.bodyX
                            y: 16
                            spacing: 0
                            Styled { objectName: "cashBankCompany"; style: AppTypography.reportName(AppTypography.context); maximumLineCount: 2; elide: Text.ElideRight; text: QbKit.displayCase(viewState.companyName) }
                            Gap { size: 8 }
                            FinalDateControl {
                                width: parent.width
                                selection: viewState.period
                                rangeKey: "final-date-applied"
                                onPeriodChosen: (period) => viewState.choosePeriod(period)
                            }
                            Gap { size: 10 }
                            BusyIndicator {
                                objectName: "cashBankLoading"
                                visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
                                running: visible
                                anchors.horizontalCenter: parent.horizontalCenter
                            }
                            VButton {
                                textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                horizontalAlignment: Text.AlignHCenter
                                objectName: "cash-bank-retry"
                                visible: viewState.status === ScreenState.Failed || (viewState.status === ScreenState.Loaded && !viewState.answered)
                                x: -8
                                width: parent.width + 8
                                wrap: true
                                text: "Cash & bank could not be loaded. Retry"
                                onTapped: viewState.retry()
                            }
                            // Money in or out by the other side.
                            Column {
                                objectName: "cashBankAnswer"
                                visible: scroll.shownAnswer && !viewState.partyMode
                                width: parent.width
                                spacing: 0
                                Styled { style: AppTypography.reportTitle(AppTypography.context); text: viewState.answer.wording || "" }
                                Styled { text: viewState.answer.basisLine || "" }
                                Gap {}
                                Card {
                                    visible: !viewState.trailOpen
                                    Styled { style: AppTypography.reportSection(AppTypography.context); text: viewState.answer.totalLabel || "" }
                                    Gap { size: 6 }
                                    QbNote { objectName: "cash-bank-unavailable"; visible: viewState.answer.unavailable === true; text: viewState.answer.unavailableText || "" }
                                    QbSummaryMoney {
                                        objectName: "cash-bank-total"
                                        visible: viewState.answer.unavailable !== true
                                        hero: true
                                        showExact: true
                                        value: viewState.answer.hasTotal ? viewState.answer.total : null
                                    }
                                    Gap { visible: viewState.answer.filtersShown === true }
                                    Filters { visible: viewState.answer.filtersShown === true }
                                }
                                Gap { visible: !viewState.trailOpen }
                                Styled { objectName: "cash-bank-scope"; text: viewState.answer.scopeLine || "" }
                                Gap {}
                                Styled { objectName: "cash-bank-heading"; style: AppTypography.reportSection(AppTypography.context); text: viewState.answer.heading || "" }
                                Gap { size: 6 }
                                Styled { objectName: "cash-bank-empty"; visible: text !== ""; text: viewState.answer.emptyText || "" }
                            }
                            // One party's period.
                            Column {
                                objectName: "cashBankParty"
                                visible: scroll.shownAnswer && viewState.partyMode
                                width: parent.width
                                spacing: 0
                                Card {
                                    visible: !viewState.trailOpen
                                    Styled { style: AppTypography.caption(AppTypography.context, AppColors.muted); text: viewState.answer.partyLabel || "" }
                                    Item {
                                        objectName: "party-period-party"
                                        width: parent.width
                                        height: Math.max(44, partyText.implicitHeight + 8)
                                        Styled {
                                            id: partyText
                                            width: parent.width - 28
                                            anchors.verticalCenter: parent.verticalCenter
                                            style: AppTypography.reportName(AppTypography.context)
                                            maximumLineCount: 2; elide: Text.ElideRight
                                            text: QbKit.displayCase(viewState.answer.partyName || "")
                                        }
                                        VText { x: parent.width - width; anchors.verticalCenter: parent.verticalCenter; text: "▾"; color: AppColors.accent; font.pixelSize: 16 * AppTypography.scale }
                                        VTapArea { Accessible.name: "Choose party"; onTapped: viewState.chooseParty() }
                                    }
                                    Gap { size: 8 }
                                    Filters {}
                                }
                                Gap { visible: !viewState.trailOpen }
                                Card {
                                    visible: !viewState.trailOpen
                                    Styled { text: viewState.answer.totalCardLabel || "" }
                                    Styled { style: AppTypography.reportTitle(AppTypography.context); text: QbKit.displayCase(viewState.answer.partyName || "") }
                                    Gap { size: 6 }
                                    QbNote { objectName: "party-unavailable"; visible: viewState.answer.unavailable === true; text: viewState.answer.unavailableText || "" }
                                    QbSummaryMoney {
                                        objectName: "cash-bank-total"
                                        visible: viewState.answer.unavailable !== true
                                        hero: true
                                        showExact: true
                                        value: viewState.answer.hasTotal ? viewState.answer.total : null
                                    }
                                    Gap { size: 6 }
                                    Styled { style: AppTypography.reportChart(AppTypography.context); text: viewState.answer.actualLine || "" }
                                }
                                Column {
                                    visible: viewState.trailOpen
                                    width: parent.width
                                    spacing: 4
                                    Styled { style: AppTypography.reportTitle(AppTypography.context); text: QbKit.displayCase(viewState.answer.partyName || "") }
                                    Styled { objectName: "party-month"; style: AppTypography.reportSection(AppTypography.context); text: viewState.answer.monthLabel || "" }
                                    QbExactAmount { width: parent.width; wrap: true; prominent: true; text: viewState.answer.monthAmount || "" }
                                    Styled { text: viewState.answer.scopeLine || "" }
                                }
                                Gap {}
                                Styled { objectName: "party-heading"; style: AppTypography.reportSection(AppTypography.context); text: viewState.answer.heading || "" }
                                Gap { size: 6 }
                                QbNote { objectName: "party-none"; visible: text !== ""; text: viewState.answer.noPartyNote || "" }
                            }
                        }
                    }
                }
            }
            // A row on a band of one card: the first row draws its top with the rounded corners, the last its
            // bottom, and every row the sides between, so neighbouring rows never draw over each other.
            delegate: Item {
                id: band
                required property int index
                required property string key
                required property int layout
                required property string rank
                required property string name
                required property string line
                required property string value
                required property string detail
                required property string exact
                required property string amountKey
                required property real fraction
                required property bool expense
                readonly property bool first: index === 0
                readonly property bool last: index === scroll.count - 1
                readonly property real capTop: first ? 16 : 0
                readonly property real capBottom: last ? 16 : 0
                width: scroll.width
                height: resultRow.height
                Item {
                    x: scroll.bodyX
                    width: scroll.bodyWidth
                    height: parent.height
                    z: -1
                    Rectangle { y: band.capTop; width: parent.width; height: parent.height - band.capTop - band.capBottom; color: AppColors.card }
                    Rectangle { y: band.capTop; width: 1; height: parent.height - band.capTop - band.capBottom; color: AppColors.border }
                    Rectangle { x: parent.width - 1; y: band.capTop; width: 1; height: parent.height - band.capTop - band.capBottom; color: AppColors.border }
                    Item {
                        visible: band.first
                        width: parent.width; height: 16
                        clip: true
                        Rectangle { width: parent.width; height: 48; radius: 16; color: AppColors.card; border.width: 1; border.color: AppColors.border }
                    }
                    Item {
                        visible: band.last
                        y: parent.height - 16
                        width: parent.width; height: 16
                        clip: true
                        Rectangle { y: -32; width: parent.width; height: 48; radius: 16; color: AppColors.card; border.width: 1; border.color: AppColors.border }
                    }
                }
                ResultRow {
                    id: resultRow
                    x: scroll.bodyX
                    width: scroll.bodyWidth
                    key: band.key
                    rowIndex: band.index
                    layout: band.layout
                    rank: band.rank
                    name: band.name
                    line: band.line
                    value: band.value
                    detail: band.detail
                    exact: band.exact
                    amountKey: band.amountKey
                    fraction: band.fraction
                    expense: band.expense
                }
            }
            footer: listFoot.component
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: scroll.width
                        height: foot.implicitHeight + 32
                        Column {
                            id: foot
                            width: scroll.bodyWidth
                            x: scroll.bodyX
                            y: 8
                            spacing: 0
                            Item {
                                visible: scroll.shownAnswer && viewState.answer.pagingShown === true
                                width: parent.width
                                height: visible ? 48 : 0
                                VButton {
                                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                    horizontalAlignment: Text.AlignHCenter
                                    objectName: "cash-bank-previous"
                                    x: -8
                                    text: "Previous 3"
                                    enabled: viewState.answer.previousEnabled === true
                                    opacity: enabled ? 1 : 0.35
                                    onTapped: viewState.previousPage()
                                }
                                VButton {
                                    textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                                    horizontalAlignment: Text.AlignHCenter
                                    objectName: "cash-bank-next"
                                    x: parent.width - width + 8
                                    text: "Next 3"
                                    enabled: viewState.answer.nextEnabled === true
                                    opacity: enabled ? 1 : 0.35
                                    onTapped: viewState.nextPage()
                                }
                            }
                            QbNote { objectName: "cash-bank-unallocated"; visible: scroll.shownAnswer && text !== ""; text: viewState.answer.unallocatedNote || "" }
                            QbNote { objectName: "cash-bank-excluded"; visible: scroll.shownAnswer && text !== ""; text: viewState.answer.excludedNote || "" }
                        }
                    }
                }
            }
        }
    }
}
