pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// The Duties & Taxes group over a period: the net balance in books with its gross sides, the period's
// movement, and one panel per tax category whose ledgers unfold on a tap (the nil-closing ones apart).
// Texts, sides and folds come from the state.
Item {
    id: screen
    objectName: "dutiesTaxGroupSnapshotScreen"
    property alias screenState: viewState
    property string companyGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string apiClass
    property var rpc
    property var call
    property var api
    property var groupApi
    property string label
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property var ctx: AppTypography.context

    DutiesTaxGroupScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd, toYmd: toYmd,
                 companyName: companyName, rpc: rpc, call: call, api: api, groupApi: groupApi }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.end()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onFromYmdChanged: if (_opened) viewState.open(inputs())
    onToYmdChanged: if (_opened) viewState.open(inputs())

    // A label on the left; on the right the exact amount with the side word under it, and a chevron when tappable.
    component TaxPair: Item {
        id: pairRow
        property string label
        property string amountText
        property string sideText
        property bool tappable: false
        signal tapped()
        width: parent ? parent.width : 0
        implicitHeight: pair.implicitHeight + 26
        height: implicitHeight
        LedgerMovementPair {
            bound: true
            id: pair
            y: 13
            width: pairRow.width
            lead: VText {
                readonly property var style: pairRow.tappable ? AppTypography.reportName(screen.ctx) : AppTypography.reportBody(screen.ctx)
                text: pairRow.label
                wrapMode: Text.Wrap
                font: style.font
                color: style.color
            }
            figure: Item {
                readonly property real chevronRoom: pairRow.tappable ? 28 : 0
                implicitWidth: Math.ceil(Math.max(metrics.advanceWidth, side.implicitWidth)) + 2 + chevronRoom
                implicitHeight: figureColumn.implicitHeight
                TextMetrics { id: metrics; font: AppTypography.reportMetric(screen.ctx).font; text: pairRow.amountText }
                Column {
                    id: figureColumn
                    width: parent.width - parent.chevronRoom
                    QbExactAmount { width: parent.width; text: pairRow.amountText; prominent: true; wrap: true; align: Text.AlignRight }
                    VText { id: side; visible: pairRow.sideText !== ""; width: parent.width; horizontalAlignment: Text.AlignRight
                            text: pairRow.sideText; font: AppTypography.reportChart(screen.ctx).font; color: AppTypography.reportChart(screen.ctx).color }
                }
                VText { visible: pairRow.tappable; anchors.right: parent.right; width: 20; horizontalAlignment: Text.AlignRight
                        text: "\u203A"; font.family: "DejaVu Sans"; font.pixelSize: 20; color: AppColors.accent }
            }
        }
        VTapArea { enabled: pairRow.tappable; Accessible.name: pairRow.label; onTapped: pairRow.tapped() }
    }
    component Gross: Column {
        property string label
        property string compactText
        property string exactText
        spacing: 2
        VText { width: parent.width; wrapMode: Text.Wrap; text: parent.label; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
        VText { width: parent.width; wrapMode: Text.Wrap; text: parent.compactText; font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
        QbExactAmount { width: parent.width; text: parent.exactText; wrap: true }
    }

    AdvancesLight {
        anchors.fill: parent

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: "Duties & Taxes" }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "duties-tax-group"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: body.implicitHeight + 32
                clip: true
                ScrollBar.vertical: ScrollBar {}
                Column {
                    id: body
                    x: (flick.width - screen.bodyWidth) / 2
                    y: 16
                    width: screen.bodyWidth
                    spacing: 12

                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "Duties & Taxes"
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    FinalDateControl {
                        width: parent.width
                        rangeKey: "final-date-applied"
                        showShortcuts: true
                        selection: viewState.periodSelection
                        onPeriodChosen: (period) => viewState.applyPeriod(period)
                    }
                    BusyIndicator { objectName: "dutiesGroupLoading"; anchors.horizontalCenter: parent.horizontalCenter
                                    visible: viewState.status === ScreenState.Loading; running: visible }
                    RetryPrompt {
                        actionName: "dutiesGroupRetry"
                        visible: viewState.status === ScreenState.Failed
                        width: parent.width
                        text: "Duties & Taxes could not be read."
                        textFont: AppTypography.reportBody(screen.ctx).font
                        textColor: AppColors.ink
                        actionFont: AppTypography.reportAction(screen.ctx).font
                        actionColor: AppColors.accent
                        onRetried: viewState.retry()
                    }
                    VText { objectName: "dutiesGroupUnavailable"; visible: viewState.unavailable; width: parent.width; wrapMode: Text.Wrap
                            text: "Duties & Taxes is unavailable for these dates."; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }

                    Column {
                        visible: viewState.available
                        width: parent.width
                        spacing: 0
                        AdvancesPanel {
                            objectName: "duties-net"
                            Column {
                                id: netColumn
                                width: parent.width
                                spacing: 6
                                VText { text: "Net balance in books"; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                VText { objectName: "duties-net-side"; text: viewState.netSideText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                VText { objectName: "duties-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(screen.ctx, screen.width >= 360 ? 34 : 27).font; color: AppColors.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingExact; prominent: true; wrap: true }
                                VText { text: viewState.asOnText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                Item {
                                    id: gross
                                    objectName: "duties-gross"
                                    readonly property bool sideBySide: viewState.grossSideBySide(width)
                                    width: parent.width
                                    height: sideBySide ? Math.max(debitGross.implicitHeight, creditGross.implicitHeight)
                                                       : debitGross.implicitHeight + 12 + creditGross.implicitHeight
                                    Gross { id: debitGross; objectName: "duties-gross-debit"; width: gross.sideBySide ? (gross.width - 12) / 2 : gross.width
                                            label: "Debit balances"; compactText: viewState.grossDebitCompact; exactText: viewState.grossDebitExact }
                                    Gross { id: creditGross; objectName: "duties-gross-credit"; width: debitGross.width
                                            x: gross.sideBySide ? debitGross.width + 12 : 0
                                            y: gross.sideBySide ? 0 : debitGross.implicitHeight + 12
                                            label: "Credit balances"; compactText: viewState.grossCreditCompact; exactText: viewState.grossCreditExact }
                                }
                            }
                        }
                        AdvancesPanel {
                            objectName: "duties-movement"
                            insetY: 0
                            Column {
                                width: parent.width
                                Repeater {
                                    model: viewState.movement
                                    delegate: Column {
                                        id: moveRow
                                        required property string rowKey
                                        required property string label
                                        required property string amountText
                                        required property string sideText
                                        required property int index
                                        width: parent.width
                                        Rectangle { visible: moveRow.index > 0; width: parent.width; height: 1; color: AppColors.border }
                                        TaxPair { objectName: moveRow.rowKey; label: moveRow.label; amountText: moveRow.amountText; sideText: moveRow.sideText }
                                    }
                                }
                            }
                        }
                        VText { bottomPadding: 12; text: "Ledger balances"; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                        Repeater {
                            model: viewState.categories
                            delegate: AdvancesPanel {
                                id: category
                                required property string rowKey
                                required property string name
                                required property string header
                                required property bool open
                                required property var lines
                                objectName: rowKey
                                insetY: 0
                                Column {
                                    width: parent.width
                                    Item {
                                        objectName: category.rowKey + "-header"
                                        width: parent.width
                                        height: Math.max(48, headerText.implicitHeight + 24)
                                        VText { id: headerText; width: parent.width - 32; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap
                                                text: category.header; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                        VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                                text: category.open ? "\u25B4" : "\u25BE"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                                        VTapArea { Accessible.name: category.header; onTapped: viewState.toggleFold(category.name) }
                                    }
                                    Repeater {
                                        model: category.lines
                                        delegate: Column {
                                            id: taxLine
                                            required property var modelData
                                            required property int index
                                            readonly property int kind: modelData.kind
                                            width: parent.width
                                            Rectangle { visible: taxLine.kind === DutiesTaxGroupScreenState.Ledger || taxLine.kind === DutiesTaxGroupScreenState.NilFold; width: parent.width; height: 1; color: AppColors.border }
                                            TaxPair {
                                                visible: taxLine.kind !== DutiesTaxGroupScreenState.Nil && taxLine.kind !== DutiesTaxGroupScreenState.NilFold
                                                objectName: taxLine.modelData.key
                                                label: taxLine.modelData.label
                                                amountText: taxLine.modelData.amountText
                                                sideText: taxLine.modelData.sideText
                                                tappable: taxLine.kind === DutiesTaxGroupScreenState.Ledger
                                                onTapped: viewState.openLedger(taxLine.modelData.guid)
                                            }
                                            VText { visible: taxLine.kind === DutiesTaxGroupScreenState.Nil; topPadding: 8; bottomPadding: 12; text: taxLine.modelData.label
                                                    font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                            Item {
                                                visible: taxLine.kind === DutiesTaxGroupScreenState.NilFold
                                                objectName: taxLine.kind === DutiesTaxGroupScreenState.NilFold ? taxLine.modelData.key : ""
                                                width: parent.width
                                                height: visible ? Math.max(48, nilText.implicitHeight + 24) : 0
                                                VText { id: nilText; width: parent.width - 32; anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap
                                                        text: taxLine.modelData.label; font: AppTypography.reportName(screen.ctx).font; color: AppColors.ink }
                                                VText { anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter
                                                        text: taxLine.modelData.open ? "\u25B4" : "\u25BE"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                                                VTapArea { enabled: taxLine.kind === DutiesTaxGroupScreenState.NilFold; Accessible.name: taxLine.modelData.label
                                                           onTapped: viewState.toggleFold(category.name + ":nil") }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        VText { width: parent.width; wrapMode: Text.Wrap; text: "Balances as recorded in the books."
                                font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    }
                }
            }
        }
    }
}
