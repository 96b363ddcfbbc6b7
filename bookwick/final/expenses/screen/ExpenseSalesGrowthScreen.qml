pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.Final.Expenses

// "Expenses versus sales": the company, the question, both periods, then the wait, the note with "Try
// again", or the verdict with both growths on one scale, expense per ₹100 of sales, the amounts behind the
// answer (each opening its entries) and the months. The list keeps its place under
// "expense-sales-growth-scroll".
//   companyGuid, companyName, fromYmd, toYmd, api.
Rectangle {
    id: screen
    objectName: "expenseSalesGrowthScreen"
    property alias screenState: viewState
    property var api: null
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string salesApi
    color: AppColors.page

    ExpenseSalesGrowthScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ api: api, companyGuid: companyGuid, companyName: companyName,
                                            fromYmd: fromYmd, toYmd: toYmd })

    readonly property real bodyWidth: Math.min(width, 760) - 32
    readonly property bool ready: viewState.phase === ExpenseSalesGrowthScreenState.Ready
    readonly property var w: viewState.words
    readonly property bool wide: bodyWidth >= 290 && 14 * AppTypography.scale <= 20

    ExpenseCompareBar {
        id: bar
        title: "Expenses versus sales"
        exportTip: "Export expenses versus sales"
        exportEnabled: viewState.canExport
        menuWhenLarge: true
        onExportPressed: viewState.exportCsv()
        onAboutPressed: about.open()
    }

    component Aligned: Item {
        property string label
        property string value
        width: parent ? parent.width : 300
        implicitHeight: screen.wide ? Math.max(l.implicitHeight, v.implicitHeight) : l.implicitHeight + 6 + v.implicitHeight
        StyledText { id: l; role: "reportBody"; width: screen.wide ? parent.width - v.width - 12 : parent.width; wrapMode: Text.Wrap; text: parent.label }
        StyledText {
            id: v
            role: "reportMetric"
            x: screen.wide ? parent.width - width : 0
            y: screen.wide ? 0 : l.implicitHeight + 6
            width: screen.wide ? Math.min(implicitWidth, parent.width * 0.6) : parent.width
            horizontalAlignment: screen.wide ? Text.AlignRight : Text.AlignLeft
            wrapMode: Text.Wrap
            text: parent.value
        }
    }
    component Growth: Column {
        id: growth
        property var g: ({})
        property color ink
        width: parent ? parent.width : 300
        spacing: 6
        Aligned { label: growth.g.label || ""; value: growth.g.text || "" }
        Rectangle {
            visible: growth.g.ready === true
            width: parent.width
            height: 12
            radius: 4
            color: AppColors.fill
            Accessible.name: growth.g.reader || ""
            Rectangle {
                visible: growth.g.drawn === true
                x: (growth.g.start || 0) * parent.width
                y: 2
                width: (growth.g.length || 0) * parent.width
                height: 8
                radius: 4
                color: growth.ink
            }
            Rectangle { visible: growth.g.drawn === true; x: (growth.g.zero || 0) * (parent.width - 1); width: 1; height: parent.height; color: AppColors.muted }
        }
        StyledText { role: "reportBody"; visible: growth.g.ready !== true; width: parent.width; wrapMode: Text.Wrap; text: growth.g.reason || "" }
    }
    component Amount: Item {
        id: amountLine
        property string label
        property string figure
        property string exact
        property string key
        signal opened()
        objectName: key
        width: parent ? parent.width : 300
        implicitHeight: Math.max(48, col.implicitHeight + 12)
        property real radius: 8
        Column {
            id: col
            y: 6
            width: parent.width - 24
            spacing: 2
            Aligned { label: amountLine.label; value: amountLine.figure }
            QbExactAmount { width: parent.width; align: screen.wide ? Text.AlignRight : Text.AlignLeft; text: amountLine.exact }
        }
        StyledText { x: parent.width - width; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "›" }
        VTapArea { onTapped: amountLine.opened() }
    }
    component AmountCard: OnbCard {
        id: card
        property string family
        property var amounts: ({})
        Column {
            width: parent.width
            spacing: 8
            StyledText { role: "reportName"; text: card.family === "expense" ? "Expenses" : "Sales" }
            Amount {
                key: "growth-" + card.family + "-previous"
                label: "Comparison period"
                figure: card.amounts.previousFigure || ""
                exact: card.amounts.previousExact || ""
                onOpened: viewState.openAmount(card.family === "sales", "previous")
            }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            Amount {
                key: "growth-" + card.family + "-current"
                label: "Selected period"
                figure: card.amounts.currentFigure || ""
                exact: card.amounts.currentExact || ""
                onOpened: viewState.openAmount(card.family === "sales", "current")
            }
        }
    }
    component Body: StyledText { role: "reportBody"; width: parent ? parent.width : 300; wrapMode: Text.Wrap; visible: text !== "" }

    Flickable {
        id: body
        objectName: "expense-sales-growth-scroll"
        y: bar.height
        width: screen.width
        height: Math.max(0, screen.height - y)
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        Column {
            id: column
            x: Math.max(16, (screen.width - 760) / 2 + 16)
            y: 16
            width: screen.bodyWidth
            spacing: 12
            OnbLedgerName { width: parent.width; name: viewState.companyName }
            StyledText { role: "reportSection"; width: parent.width; wrapMode: Text.Wrap; text: "Are my expenses growing faster than my sales?" }
            FinalComparisonDateControl {
                objectName: "growth-periods"
                width: parent.width
                compare: true
                selection: viewState.period
                comparison: viewState.comparison
                onMainChosen: (period) => viewState.applyPeriod(period, false)
                onComparisonChosen: (period) => viewState.applyPeriod(period, true)
            }
            Body {
                objectName: "growth-choose"
                visible: viewState.phase === ExpenseSalesGrowthScreenState.NoComparison
                text: "Choose a comparison period to compare expenses and sales."
            }
            BusyIndicator {
                objectName: "growth-loading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: viewState.phase === ExpenseSalesGrowthScreenState.Loading
                running: visible
            }
            Column {
                objectName: "growth-note"
                visible: viewState.phase === ExpenseSalesGrowthScreenState.Note
                width: parent.width
                spacing: 8
                Body { objectName: "growth-note-text"; text: viewState.note }
                RetryAction {
                    objectName: "growth-retry"
                    onRetried: viewState.retry()
                    // The link look: the strong label, underlined, the whole padded line pressable.
                    font: AppTypography.style("labelStrong", AppTypography.context).font
                    color: AppTypography.style("labelStrong", AppTypography.context).color
                    padding: 0
                    minHeight: 0
                    Rectangle { y: parent.height - 8; width: parent.width; height: 1; color: AppColors.border }
                }
            }
            Column {
                visible: screen.ready
                width: parent.width
                spacing: 12
                OnbCard {
                    Column {
                        width: parent.width
                        spacing: 10
                        StyledText { objectName: "growth-verdict"; role: "reportSection"; width: parent.width; wrapMode: Text.Wrap; text: screen.w.verdict || "" }
                        Growth { objectName: "growth-expense-line"; g: screen.w.expenseGrowth || ({}); ink: AppColors.deltaColor(OnbKit.Income, -1) }
                        Growth { objectName: "growth-sales-line"; g: screen.w.salesGrowth || ({}); ink: AppColors.deltaColor(OnbKit.Income, 1) }
                        Body { text: screen.w.scopeLine || "" }
                    }
                }
                Body { objectName: "growth-partial"; text: screen.w.partialNote || "" }
                Item {
                    objectName: "growth-open-movement"
                    width: parent.width
                    height: Math.max(44, movementLabel.implicitHeight + 16)
                    property real radius: 8
                    StyledText { id: movementLabel; role: "labelStrong"; anchors.verticalCenter: parent.verticalCenter; text: "Which expenses changed? ›" }
                    VTapArea { onTapped: viewState.openMovement() }
                }
                StyledText { role: "reportSection"; width: parent.width; wrapMode: Text.Wrap; text: "Expenses for every ₹100 of sales" }
                OnbCard {
                    Column {
                        width: parent.width
                        spacing: 8
                        Aligned { objectName: "growth-ratio-previous"; label: "Comparison period"; value: screen.w.ratioPrevious || "" }
                        Aligned { objectName: "growth-ratio-current"; label: "Selected period"; value: screen.w.ratioCurrent || "" }
                    }
                }
                StyledText { role: "reportSection"; width: parent.width; wrapMode: Text.Wrap; text: "Amounts behind the answer" }
                Body { text: "Tap an amount to see its entries." }
                AmountCard { family: "expense"; amounts: screen.w.expenseCard || ({}) }
                AmountCard { family: "sales"; amounts: screen.w.salesCard || ({}) }
                QbDisclosure {
                        objectName: "growth-months"
                        width: parent.width
                        title: "Month by month"
                        Column {
                            x: 16
                            width: parent.width - 32
                            Repeater {
                                model: viewState.months
                                delegate: Column {
                                    id: month
                                    required property string key
                                    required property string label
                                    required property string window
                                    required property string expense
                                    required property string expenseExact
                                    required property string sales
                                    required property string salesExact
                                    required property bool partial
                                    required property bool unavailable
                                    objectName: key
                                    width: parent.width
                                    spacing: 6
                                    topPadding: 8
                                    StyledText { role: "reportName"; width: parent.width; text: month.label }
                                    StyledText { role: "caption"; width: parent.width; text: month.window }
                                    Body { text: month.partial ? "Partly covered · recorded entries only" : "" }
                                    Body { text: month.unavailable ? "Recorded books do not cover this month." : "" }
                                    Amount {
                                        visible: !month.unavailable
                                        key: month.key + "-expense"
                                        label: "Expenses"
                                        figure: month.expense
                                        exact: month.expenseExact
                                        onOpened: viewState.openAmount(false, month.key)
                                    }
                                    Amount {
                                        visible: !month.unavailable
                                        key: month.key + "-sales"
                                        label: "Sales"
                                        figure: month.sales
                                        exact: month.salesExact
                                        onOpened: viewState.openAmount(true, month.key)
                                    }
                                    Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                }
                            }
                        }
                }
                Body { text: "Expenses: debit less credit, before TDS; GST as booked.\nSales: net before GST." }
                Body { text: "These periods are compared as selected; their lengths are not adjusted." }
            }
        }
    }

    BottomSheet {
        id: about
        objectName: "growth-about"
        dragHandle: true
        contentItem: AboutBody {}
    }

    component AboutBody: Flickable {
        implicitHeight: Math.min(aboutColumn.implicitHeight + 40, screen.height * 0.8)
        contentHeight: aboutColumn.implicitHeight + 40
        clip: true
        Column {
            id: aboutColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12
            InfoSheetHeader {
                width: parent.width
                title: StyledText { role: "reportTitle"; wrapMode: Text.Wrap; text: "How this comparison works" }
            }
            StyledText { objectName: "growth-about-text"; role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: viewState.aboutText }
        }
    }
}
