pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CashBankQuestions

// Money held and credit balances on one day by root group: the per-group view, one group's focused view or
// the combined view on one scale. The state checks the reply and words every row; this lays them out.
//   reportId, companyGuid, companyName, asOn (yyyyMMdd), group, initialReply, call, periodApi.
Rectangle {
    id: screen
    objectName: "bankGroupBalancesScreen"
    property alias screenState: viewState
    property string reportId
    property string companyGuid
    property string companyName
    property string asOn
    property string group
    property var initialReply: undefined
    property var call: undefined
    property bool periodApi: false
    color: AppColors.page

    BankGroupBalancesScreenState {
        id: viewState
        layoutWidth: body.width
        textScale: AppTypography.scale
    }
    PageDialogHost { page: screen; screenState: viewState }
    property bool completed: false
    function reopen() {
        viewState.open({ reportId: reportId, companyGuid: companyGuid, companyName: companyName, asOn: asOn,
                         group: group, initialReply: initialReply, call: call, periodApi: periodApi })
    }
    onCompanyGuidChanged: if (completed) reopen()
    onReportIdChanged: if (completed) reopen()
    onAsOnChanged: if (completed) reopen()
    onCallChanged: if (completed) reopen()
    Component.onCompleted: { completed = true; reopen() }

    readonly property color expense: AppColors.base(OnbKit.Expense)
    readonly property color income: AppColors.base(OnbKit.Income)
    readonly property bool loaded: viewState.status === ScreenState.Loaded || viewState.status === ScreenState.Empty

    component Card: Rectangle {
        default property alias content: inner.data
        width: parent ? parent.width : implicitWidth
        implicitHeight: inner.implicitHeight + 32
        height: implicitHeight
        radius: 16
        color: AppColors.card
        border.width: 1
        border.color: AppColors.border
        Column { id: inner; x: 16; y: 16; width: parent.width - 32; spacing: 8 }
    }
    component Styled: VText {
        property var style: AppTypography.reportBody(AppTypography.context)
        width: parent ? parent.width : implicitWidth
        font: style.font
        color: style.color
        wrapMode: Text.Wrap
    }
    component Money: Column {
        id: columnDelegate
        property string compact
        property string exact
        property bool heroSize: false
        width: parent ? parent.width : implicitWidth
        spacing: 2
        Styled {
            objectName: "bankBalancesCompact"
            style: columnDelegate.heroSize ? AppTypography.reportHero(AppTypography.context, QbKit.heroSize(screen.width))
                            : AppTypography.reportMetric(AppTypography.context)
            text: parent.compact
        }
        QbExactAmount { text: parent.exact; wrap: true }
    }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        barItem: PageBar {
            look: QbLooks.bar
            title: viewState.title
            titleName: "bankBalancesTitle"
            titleLines: 3
            actions: viewState.barActions
            onTriggered: viewState.openInformation()
        }
        loadedShown: screen.loaded
        emptyShown: false
        loadingContent: BusyIndicator {
            objectName: "bankBalancesLoading"
            anchors.centerIn: parent
            running: visible
            visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
        }
        failedContent: VButton {
            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
            horizontalAlignment: Text.AlignHCenter
            objectName: "bankBalancesRetry"
            wrap: true
            width: Math.min(screen.width - 32, 480)
            anchors.centerIn: parent
            text: "Balances could not be loaded. Retry"
            onTapped: viewState.retry()
        }

        Flickable {
            id: scroll
            objectName: "bankBalancesBody"
            anchors.fill: parent
            contentHeight: body.height + 32
            clip: true
            Column {
                id: body
                width: Math.min(screen.width, 760) - 32
                x: (screen.width - width) / 2
                y: 16
                spacing: 12
                Styled { objectName: "bankBalancesCompany"; style: AppTypography.reportName(AppTypography.context); text: viewState.companyName }
                Item {
                    width: parent.width
                    height: Math.max(asOnText.implicitHeight, change.implicitHeight)
                    Styled {
                        id: asOnText
                        objectName: "bankBalancesAsOn"
                        width: parent.width - change.width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: viewState.asOnLine
                    }
                    VButton {
                        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                        horizontalAlignment: Text.AlignHCenter
                        id: change
                        objectName: "bankBalancesChange"
                        anchors.right: parent.right
                        text: "Change"
                        onTapped: viewState.changeDate()
                    }
                }
                Styled {
                    objectName: "bankBalancesUnavailable"
                    visible: viewState.view === BankGroupBalancesScreenState.Unavailable
                    text: viewState.unavailableText
                }

                // The summary card of the reply or of the focused group.
                Card {
                    objectName: "bankBalancesSummary"
                    visible: viewState.view === BankGroupBalancesScreenState.PerGroup || viewState.view === BankGroupBalancesScreenState.Focused
                    Styled {
                        text: viewState.summary.caption || ""
                        color: viewState.summary.onlyCredit ? screen.expense : AppColors.reportSupport
                    }
                    Money { heroSize: true; compact: viewState.summary.compact || ""; exact: viewState.summary.exact || "" }
                    Styled {
                        visible: viewState.summary.creditShown === true
                        style: AppTypography.reportSection(AppTypography.context)
                        color: screen.expense
                        text: "Credit balances"
                    }
                    Money {
                        visible: viewState.summary.creditShown === true
                        compact: viewState.summary.creditCompact || ""
                        exact: viewState.summary.creditExact || ""
                    }
                    Styled { style: AppTypography.reportSection(AppTypography.context); text: "Balance history" }
                    CashBankBalanceHistory { width: parent.width; historyState: viewState.history }
                }

                // The combined hero.
                Card {
                    objectName: "bankBalancesHero"
                    visible: viewState.view === BankGroupBalancesScreenState.Combined
                    Grid {
                        width: parent.width
                        columns: viewState.heroSideBySide ? 2 : 1
                        columnSpacing: 12
                        rowSpacing: 12
                        Repeater {
                            model: [{ label: "Money held", compact: viewState.hero.heldCompact || "", exact: viewState.hero.heldExact || "", held: true },
                                    { label: "Credit balances", compact: viewState.hero.creditCompact || "", exact: viewState.hero.creditExact || "", held: false }]
                            delegate: Column {
                                id: columnDelegate2
                                required property var modelData
                                width: viewState.heroSideBySide ? (body.width - 32 - 12) / 2 : body.width - 32
                                spacing: 4
                                Row {
                                    spacing: 6
                                    Rectangle {
                                        width: 8; height: 8; radius: 4
                                        anchors.verticalCenter: parent.verticalCenter
                                        color: columnDelegate2.modelData.held ? screen.income : screen.expense
                                    }
                                    Styled { width: implicitWidth; text: columnDelegate2.modelData.label }
                                }
                                Styled {
                                    style: AppTypography.reportHero(AppTypography.context, 27)
                                    text: columnDelegate2.modelData.compact
                                }
                                QbExactAmount { text: columnDelegate2.modelData.exact; wrap: true }
                            }
                        }
                    }
                    Styled { style: AppTypography.reportChart(AppTypography.context); text: "Balances shown separately before any netting." }
                }
                Column {
                    visible: viewState.view === BankGroupBalancesScreenState.Combined
                    width: parent.width
                    spacing: 4
                    Styled { style: AppTypography.reportSection(AppTypography.context); text: "By account group" }
                    Item {
                        width: parent.width
                        height: legendLeft.implicitHeight
                        Row {
                            id: legendLeft
                            spacing: 6
                            Rectangle { width: 8; height: 8; radius: 4; color: screen.expense; anchors.verticalCenter: parent.verticalCenter }
                            Styled { width: implicitWidth; style: AppTypography.reportChart(AppTypography.context); text: "Credit" }
                        }
                        Row {
                            anchors.right: parent.right
                            spacing: 6
                            Styled { width: implicitWidth; style: AppTypography.reportChart(AppTypography.context); text: "Balance" }
                            Rectangle { width: 8; height: 8; radius: 4; color: screen.income; anchors.verticalCenter: parent.verticalCenter }
                        }
                    }
                }

                Repeater {
                    model: viewState.rows
                    delegate: Column {
                        id: row
                        required property var model
                        objectName: model.kind === BankBalanceRowKind.CombinedGroup ? "" : model.key
                        width: body.width
                        spacing: 8

                        // A group card of the per-group view: the tappable upper part.
                        Card {
                            visible: row.model.kind === BankBalanceRowKind.GroupCard
                            Item {
                                width: parent.width
                                height: groupTop.implicitHeight
                                Column {
                                    id: groupTop
                                    width: parent.width
                                    spacing: 6
                                    Item {
                                        width: parent.width
                                        height: groupLabel.implicitHeight
                                        Styled {
                                            id: groupLabel
                                            width: parent.width - 28
                                            style: AppTypography.reportName(AppTypography.context)
                                            text: row.model.label
                                        }
                                        VText {
                                            anchors.right: parent.right
                                            text: row.model.expanded ? "▴" : "▾"
                                            font.family: "DejaVu Sans"; font.pixelSize: 16 * AppTypography.scale; color: AppColors.muted
                                        }
                                    }
                                    CashBankAmountPair {
                                        label: row.model.line
                                        labelStyle: AppTypography.reportBody(AppTypography.context)
                                        amount: row.model.mainCompact
                                        amountColor: row.model.onlyCredit ? screen.expense : AppColors.ink
                                        note: row.model.onlyCredit ? "Credit balance" : ""
                                        inline: viewState.pairInline
                                    }
                                    QbExactAmount { text: row.model.mainExact; align: Text.AlignRight; wrap: true }
                                    CashBankAmountPair {
                                        visible: row.model.creditPair
                                        label: "Credit balances"
                                        labelStyle: AppTypography.reportBody(AppTypography.context)
                                        amount: row.model.creditCompact
                                        amountColor: screen.expense
                                        inline: viewState.pairInline
                                    }
                                }
                                VTapArea {
                                    Accessible.name: row.model.label
                                    onTapped: viewState.toggleGroup(row.model.root)
                                }
                            }
                        }

                        // A combined group: the two columns, the toggle and the bar row.
                        Column {
                            visible: row.model.kind === BankBalanceRowKind.CombinedGroup
                            width: parent.width
                            spacing: 8
                            Rectangle { width: parent.width; height: 1; color: AppColors.border }
                            Item {
                                objectName: row.model.kind === BankBalanceRowKind.CombinedGroup ? row.model.key : ""
                                width: parent.width
                                height: combinedGrid.implicitHeight
                                Grid {
                                    id: combinedGrid
                                    width: parent.width - 24
                                    columns: viewState.combinedSideBySide ? 2 : 1
                                    columnSpacing: 12
                                    Column {
                                        width: viewState.combinedSideBySide ? combinedGrid.width * 0.45 - 12 : combinedGrid.width
                                        Styled { style: AppTypography.reportName(AppTypography.context); text: row.model.label }
                                        Styled { text: row.model.line }
                                    }
                                    Column {
                                        width: viewState.combinedSideBySide ? combinedGrid.width * 0.55 : combinedGrid.width
                                        QbExactAmount {
                                            visible: row.model.balanceShown
                                            text: row.model.balanceExact
                                            prominent: true; wrap: true; align: Text.AlignRight
                                        }
                                        Styled { visible: row.model.heldCaption; text: "Money held"; horizontalAlignment: Text.AlignRight }
                                        QbExactAmount {
                                            visible: row.model.creditShown
                                            text: row.model.creditExact
                                            prominent: true; wrap: true; align: Text.AlignRight
                                        }
                                        Styled {
                                            visible: row.model.creditShown
                                            style: AppTypography.reportChart(AppTypography.context)
                                            color: screen.expense
                                            text: "Credit"
                                            horizontalAlignment: Text.AlignRight
                                        }
                                    }
                                }
                                VText {
                                    anchors.right: parent.right
                                    text: row.model.expanded ? "▾" : "›"
                                    font.family: "DejaVu Sans"; font.pixelSize: 18 * AppTypography.scale; color: AppColors.muted
                                }
                                VTapArea { Accessible.name: row.model.label; onTapped: viewState.toggleGroup(row.model.root) }
                            }
                            Item {
                                objectName: row.model.kind === BankBalanceRowKind.CombinedGroup ? "group-chart-" + row.model.root : ""
                                width: parent.width
                                height: 24
                                readonly property real half: width / 2
                                Rectangle {
                                    objectName: row.model.kind === BankBalanceRowKind.CombinedGroup ? "group-credit_fraction-" + row.model.root : ""
                                    visible: width > 0
                                    height: 8; radius: 4
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.half * Math.max(0, Math.min(1, row.model.creditFraction))
                                    x: parent.half - width
                                    color: screen.expense
                                }
                                Rectangle {
                                    objectName: row.model.kind === BankBalanceRowKind.CombinedGroup ? "group-balance_fraction-" + row.model.root : ""
                                    visible: width > 0
                                    height: 8; radius: 4
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.half * Math.max(0, Math.min(1, row.model.balanceFraction))
                                    x: parent.half
                                    color: screen.income
                                }
                                Rectangle { x: parent.half; width: 1; height: 16; anchors.verticalCenter: parent.verticalCenter; color: AppColors.border }
                                VTapArea { Accessible.name: row.model.label; onTapped: viewState.openDay(row.model.root) }
                            }
                        }

                        // An account: its ledger snapshot on a tap.
                        Item {
                            visible: row.model.kind === BankBalanceRowKind.Account
                            width: parent.width
                            height: Math.max(44, accountPair.implicitHeight + 12)
                            CashBankAmountPair {
                                id: accountPair
                                x: 8
                                width: parent.width - 16
                                anchors.verticalCenter: parent.verticalCenter
                                label: row.model.label
                                chevron: true
                                amount: row.model.amount
                                amountColor: row.model.credit ? screen.expense : AppColors.ink
                                note: row.model.credit ? "Credit balance" : ""
                                inline: viewState.pairInline
                            }
                            VTapArea { Accessible.name: row.model.label; onTapped: viewState.openLedger(row.model.ledgerGuid) }
                        }

                        // A zero balances tile (or the combined history tile).
                        Column {
                            visible: row.model.kind === BankBalanceRowKind.ZeroTile || row.model.kind === BankBalanceRowKind.HistoryTile
                            width: parent.width
                            spacing: 8
                            Styled {
                                visible: row.model.kind === BankBalanceRowKind.HistoryTile
                                style: AppTypography.reportChart(AppTypography.context)
                                horizontalAlignment: Text.AlignHCenter
                                text: "0 · same scale for both groups"
                            }
                            Item {
                                width: parent.width
                                height: Math.max(44, tileText.implicitHeight + 12)
                                Column {
                                    id: tileText
                                    width: parent.width - 28
                                    anchors.verticalCenter: parent.verticalCenter
                                    Styled {
                                        style: row.model.kind === BankBalanceRowKind.ZeroTile && row.model.root !== ""
                                               ? AppTypography.reportName(AppTypography.context) : AppTypography.reportSection(AppTypography.context)
                                        text: row.model.label
                                    }
                                    Styled {
                                        visible: row.model.line !== ""
                                        style: row.model.kind === BankBalanceRowKind.HistoryTile ? AppTypography.reportChart(AppTypography.context)
                                                                                               : AppTypography.reportBody(AppTypography.context)
                                        text: row.model.line
                                    }
                                }
                                VText {
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.model.expanded ? "▴" : "▾"
                                    font.family: "DejaVu Sans"; font.pixelSize: 16 * AppTypography.scale; color: AppColors.muted
                                }
                                VTapArea { Accessible.name: row.model.label; onTapped: viewState.toggleTile(row.model.key) }
                            }
                            CashBankBalanceHistory {
                                visible: row.model.kind === BankBalanceRowKind.HistoryTile && row.model.expanded
                                width: parent.width
                                historyState: viewState.history
                            }
                        }

                        VButton {
                            textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                            horizontalAlignment: Text.AlignHCenter
                            visible: row.model.kind === BankBalanceRowKind.Snapshot
                            text: row.model.label
                            onTapped: viewState.openGroup(row.model.root)
                        }
                    }
                }
            }
        }
    }

    // The figures of one group on the as-on day.
    Rectangle {
        objectName: "bankBalancesDaySheet"
        visible: viewState.daySheet.shown === true
        anchors.fill: parent
        color: "transparent"
        z: 5
        Rectangle { anchors.fill: parent; color: AppColors.ink; opacity: 0.4 }
        VTapArea { onTapped: viewState.closeDaySheet() }
        Rectangle {
            width: Math.min(parent.width, 760)
            x: (parent.width - width) / 2
            anchors.bottom: parent.bottom
            height: sheetColumn.implicitHeight + 48
            radius: 18
            color: AppColors.card
            Column {
                id: sheetColumn
                x: 16; y: 24
                width: parent.width - 32
                spacing: 12
                Rectangle { width: 36; height: 4; radius: 2; color: AppColors.border; anchors.horizontalCenter: parent.horizontalCenter }
                Styled { style: AppTypography.reportSection(AppTypography.context); text: viewState.daySheet.date || "" }
                CashBankAmountPair {
                    label: "Money held"
                    labelStyle: AppTypography.reportBody(AppTypography.context)
                    amount: viewState.daySheet.held || ""
                    inline: viewState.pairInline
                }
                CashBankAmountPair {
                    label: "Credit balances"
                    labelStyle: AppTypography.reportBody(AppTypography.context)
                    amount: viewState.daySheet.credit || ""
                    amountColor: screen.expense
                    inline: viewState.pairInline
                }
            }
        }
    }
    Keys.onEscapePressed: if (viewState.daySheet.shown === true) viewState.closeDaySheet()
}
