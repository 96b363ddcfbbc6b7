pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// "Profit detail": both periods, the bridge, the explanations, or one line's worked table or ledgers.
//   the opener's inputs, head (the key), reply (a shared map), callName.
ProfitPageFrame {
    id: screen
    objectName: "profitGrowthDetailPage"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string previousFromYmd
    property string previousToYmd
    property string wording
    property string head
    property string callName
    property var reply: undefined
    property var reason: undefined
    property var call: undefined
    readonly property bool stacked: 14 * AppTypography.scale > 20
    title: "Profit detail"
    bodyKey: "profit-growth-detail-scroll"
    onRefresh: viewState.retry()

    ProfitGrowthDetailState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            previousFromYmd: previousFromYmd, previousToYmd: previousToYmd, wording: wording,
                                            head: head, callName: callName, reply: reply, call: call })

    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "profit-growth-detail-error"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profit-growth-detail-retry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    Column {
        width: parent.width
        spacing: 12
        visible: viewState.status === ScreenState.Loaded
        StyledText { objectName: "profit-growth-detail-title"; role: "reportTitle"; width: parent.width; text: viewState.heading; wrapMode: Text.Wrap }
        StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: viewState.periods; wrapMode: Text.Wrap }
        ProfitCard {
            objectName: "profit-growth-summary"
            visible: viewState.summary.shown
            StyledText { role: "reportBody"; width: parent.width; text: viewState.summary.heading || ""; wrapMode: Text.Wrap }
            StyledText { role: "reportHero"; width: parent.width; text: viewState.summary.change || ""; wrapMode: Text.Wrap }
            StyledText { role: "reportMetric"; width: parent.width; text: viewState.summary.amounts || ""; wrapMode: Text.Wrap }
            StyledText { role: "reportBody"; width: parent.width; text: viewState.summary.booked || ""; wrapMode: Text.Wrap }
            StyledText { objectName: "profit-growth-summary-reconciliation"; role: "reportBody"; width: parent.width; visible: text !== ""; text: viewState.summary.reconciliation || "" }
        }
        // Both periods, or a worked line's table.
        ProfitCard {
            objectName: screen.stacked ? "profit-growth-period-stacked" : "profit-growth-period-table"
            visible: viewState.body === ProfitGrowthDetailState.Periods || viewState.body === ProfitGrowthDetailState.Working
            spacing: 0
            Item {
                visible: !screen.stacked
                width: parent.width
                height: visible ? 28 : 0
                StyledText { role: "reportKicker"; x: parent.width * 1.45 / 3.45; width: parent.width / 3.45; horizontalAlignment: Text.AlignRight; text: "Earlier" }
                StyledText { role: "reportKicker"; x: parent.width * 2.45 / 3.45; width: parent.width / 3.45; horizontalAlignment: Text.AlignRight; text: "Main" }
            }
            Repeater {
                model: viewState.table
                delegate: Rectangle {
                    id: periodRow
                    required property string key
                    required property string lineKey
                    required property string label
                    required property string previous
                    required property string current
                    required property bool subtotal
                    required property bool opens
                    objectName: key
                    width: parent.width
                    color: subtotal ? AppColors.fill : AppColors.card
                    height: (screen.stacked ? stackedCol.implicitHeight + 24 : Math.max(tableLabel.implicitHeight, tableCur.implicitHeight) + 20)
                    activeFocusOnTab: opens
                    Accessible.role: opens ? Accessible.Button : Accessible.StaticText
                    Accessible.name: label + " " + previous + " " + current
                    Keys.onReturnPressed: if (opens) viewState.openLine(lineKey)
                    Rectangle { width: parent.width; height: 0.6; color: AppColors.border }
                    readonly property string labelText: (subtotal ? "= " : "") + label
                    StyledText {
                        id: tableLabel
                        visible: !screen.stacked
                        y: 10
                        width: parent.width * 1.45 / 3.45 - 6
                        role: periodRow.subtotal ? "reportMetric" : "reportBody"
                        weight: periodRow.subtotal ? Font.Bold : Font.Normal
                        text: periodRow.labelText + (periodRow.opens ? " ›" : "")
                        wrapMode: Text.Wrap
                    }
                    StyledText { visible: !screen.stacked; y: 10; x: parent.width * 1.45 / 3.45; width: parent.width / 3.45; horizontalAlignment: Text.AlignRight; role: "reportMetric"; text: periodRow.previous; wrapMode: Text.Wrap }
                    StyledText { id: tableCur; visible: !screen.stacked; y: 10; x: parent.width * 2.45 / 3.45; width: parent.width / 3.45; horizontalAlignment: Text.AlignRight; role: "reportMetric"; text: periodRow.current; wrapMode: Text.Wrap }
                    Column {
                        id: stackedCol
                        visible: screen.stacked
                        y: 12
                        width: parent.width - 24
                        StyledText { role: periodRow.subtotal ? "reportMetric" : "reportBody"; weight: periodRow.subtotal ? Font.Bold : Font.Normal; width: parent.width; text: periodRow.labelText; wrapMode: Text.Wrap }
                        StyledText { role: "reportMetric"; width: parent.width; text: "Earlier " + periodRow.previous; wrapMode: Text.Wrap }
                        StyledText { role: "reportMetric"; width: parent.width; text: "Main " + periodRow.current; wrapMode: Text.Wrap }
                    }
                    StyledText { visible: screen.stacked && periodRow.opens; anchors.right: parent.right; y: 12; role: "reportBody"; tint: AppColors.muted; text: "›" }
                    VFocusRing { visible: periodRow.opens && periodRow.activeFocus }
                    VTapArea { enabled: periodRow.opens; onTapped: viewState.openLine(periodRow.lineKey) }
                }
            }
        }
        // The bridge: each head's effect with its bar, then the profit line.
        ProfitCard {
            objectName: "profit-growth-bridge-card"
            visible: viewState.body === ProfitGrowthDetailState.Bridge
            spacing: 4
            Repeater {
                model: viewState.bridge
                delegate: Column {
                    required property string key
                    required property string glyph
                    required property int family
                    required property string direction
                    required property string title
                    required property string effect
                    required property real fraction
                    required property int barFamily
                    objectName: key
                    width: parent.width
                    spacing: 4
                    ProfitGrowthRow { width: parent.width; glyph: parent.glyph; family: parent.family; direction: parent.direction; title: parent.title; effect: parent.effect }
                    Rectangle { width: parent.width * parent.fraction; height: 6; radius: 3; color: AppColors.base(parent.barFamily) }
                }
            }
            ProfitGrowthRow {
                objectName: "profit-growth-bridge-hero"
                width: parent.width
                visible: viewState.heroRow.shown
                glyph: viewState.heroRow.glyph || "—"
                family: viewState.heroRow.family || 0
                direction: viewState.heroRow.direction || ""
                title: viewState.heroRow.title || ""
                amounts: viewState.heroRow.amounts || ""
                effect: viewState.heroRow.effect || ""
            }
        }
        // About this answer.
        Repeater {
            model: viewState.body === ProfitGrowthDetailState.Info ? viewState.infoTexts : []
            delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
        StyledText { visible: viewState.body === ProfitGrowthDetailState.Info; role: "reportSection"; width: parent.width; text: "Main period notes" }
        Repeater {
            model: viewState.body === ProfitGrowthDetailState.Info ? viewState.mainNotes : []
            delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
        StyledText { visible: viewState.body === ProfitGrowthDetailState.Info; role: "reportSection"; width: parent.width; text: "Earlier period notes" }
        Repeater {
            model: viewState.body === ProfitGrowthDetailState.Info ? viewState.earlierNotes : []
            delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
        // The ledgers behind a line, in groups.
        ProfitCard {
            objectName: "profit-growth-ledgers"
            visible: viewState.body === ProfitGrowthDetailState.Ledgers
            StyledText { role: "reportMetric"; width: parent.width; text: viewState.ledgers.totals || ""; wrapMode: Text.Wrap }
            StyledText { role: "reportKicker"; width: parent.width; text: viewState.ledgers.count || ""; wrapMode: Text.Wrap }
            StyledText { objectName: "profit-growth-no-ledgers"; role: "reportBody"; width: parent.width; visible: viewState.ledgers.empty === true; text: "No net ledger movement in these periods."; wrapMode: Text.Wrap }
            Repeater {
                model: viewState.groups
                delegate: Column {
                    id: groupBlock
                    required property string key
                    required property int index
                    required property string label
                    required property string sub
                    required property bool open
                    required property bool canShowAll
                    required property var ledgerRows
                    objectName: key
                    width: parent.width
                    spacing: 4
                    Item {
                        objectName: groupBlock.key + "-header"
                        width: parent.width
                        height: Math.max(44, groupHead.implicitHeight + 8)
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: groupBlock.label
                        Keys.onReturnPressed: viewState.toggleGroup(groupBlock.index)
                        Column {
                            id: groupHead
                            y: 4
                            width: parent.width - 28
                            StyledText { role: "reportName"; width: parent.width; text: groupBlock.label; wrapMode: Text.Wrap }
                            StyledText { role: "reportKicker"; width: parent.width; text: groupBlock.sub; wrapMode: Text.Wrap }
                        }
                        StyledText { anchors.right: parent.right; y: 4; role: "reportBody"; tint: AppColors.muted; text: groupBlock.open ? "⌄" : "›" }
                        VFocusRing {}
                        VTapArea { onTapped: viewState.toggleGroup(groupBlock.index) }
                    }
                    Repeater {
                        model: groupBlock.open ? groupBlock.ledgerRows : []
                        delegate: Item {
                            id: ledgerRow
                            required property var modelData
                            objectName: modelData.key
                            width: groupBlock.width
                            height: Math.max(44, ledgerCol.implicitHeight + 12)
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            Keys.onReturnPressed: viewState.openLedger(modelData.guid)
                            Rectangle { width: parent.width; height: 0.6; color: AppColors.border }
                            ProfitGrowthMark { id: ledgerMark; y: 6; glyph: ledgerRow.modelData.glyph; family: ledgerRow.modelData.family; direction: ledgerRow.modelData.direction }
                            Column {
                                id: ledgerCol
                                x: ledgerMark.width + 8
                                y: 6
                                width: parent.width - x
                                StyledText { role: "reportBody"; width: parent.width; text: ledgerRow.modelData.label + " ›"; wrapMode: Text.Wrap }
                                StyledText { role: "reportMetric"; weight: Font.Bold; width: parent.width; text: ledgerRow.modelData.amounts; wrapMode: Text.Wrap }
                                StyledText { role: "reportKicker"; width: parent.width; text: ledgerRow.modelData.change; wrapMode: Text.Wrap }
                            }
                            VFocusRing {}
                            VTapArea { onTapped: viewState.openLedger(ledgerRow.modelData.guid) }
                        }
                    }
                    VButton {
                        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
                        objectName: "profit-growth-show-all-" + groupBlock.index
                        visible: groupBlock.open && groupBlock.canShowAll
                        text: "Show all"
                        onTapped: viewState.showAll(groupBlock.index)
                    }
                }
            }
        }
        Column {
            width: parent.width
            spacing: 8
            visible: viewState.body === ProfitGrowthDetailState.Ledgers && viewState.adjustments.count > 0
            StyledText { role: "reportSection"; width: parent.width; text: "Reclassified from cost of sales"; wrapMode: Text.Wrap }
            StyledText {
                role: "reportBody"
                width: parent.width
                text: "These entries are already in cost of sales. This adjustment prevents counting them twice when showing EBITDA, EBIT and profit. It is not a reduction in booked expenses. Tap to see the actual booked entry."
                wrapMode: Text.Wrap
            }
            ProfitCard {
                spacing: 0
                Repeater {
                    model: viewState.adjustments
                    delegate: ProfitGrowthRow {
                        required property string key
                        required property int index
                        required property string glyph
                        required property int family
                        required property string direction
                        required property string title
                        required property string amounts
                        required property string shares
                        required property string effect
                        required property bool subtotal
                        required property bool opens
                        objectName: key
                        width: parent.width
                        onTapped: viewState.openAdjustment(index)
                    }
                }
            }
        }
        StyledText { objectName: "profit-growth-explanation"; role: "reportKicker"; width: parent.width; visible: text !== ""; text: viewState.explanation; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; visible: text !== ""; text: viewState.stockNote; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: "Equals rows are subtotals, not extra additions. Rounded figures may differ slightly when added."; wrapMode: Text.Wrap }
    }
}
