pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The entries of an advances, investment or deposits page: the rows it was given, or the full ledger read
// with its opening and closing rows. An entry opens its voucher, one at a time.
Item {
    id: screen
    objectName: "advancesSnapshotEntries"
    property alias screenState: viewState
    property var inputs
    readonly property real bodyWidth: Math.min(width, 720) - 32
    readonly property var ctx: AppTypography.context

    AdvancesSnapshotEntriesState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ inputs: inputs })
    Component.onDestruction: viewState.end()

    AdvancesLight {
        anchors.fill: parent

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: viewState.title }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "advances-entries"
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
                    spacing: 8

                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.name
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.subtitle
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.periodText
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                    ProgressBar { objectName: "advancesEntriesLoading"; visible: viewState.status === ScreenState.Loading; indeterminate: true; width: parent.width }
                    VButton { objectName: "advancesEntriesRetry"; visible: viewState.status === ScreenState.Failed
                              text: "These entries could not be read. Retry"; onTapped: viewState.retry()
                              look: FinalLooks.linkAction; width: Math.min(implicitWidth, parent.width); wrap: true }
                    VText { objectName: "advancesEntriesUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.unavailableText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                    AdvancesPanel {
                        visible: viewState.panelShown && viewState.status !== ScreenState.Failed
                        insetY: 0
                        Column {
                            width: parent.width
                            AdvancesPair { objectName: "advances-entries-opening"; visible: viewState.fullLedger; label: "Opening balance"
                                           balanceLabel: viewState.openingLabel; amount: viewState.openingAmount }
                            VText { objectName: "advancesNoEntries"; visible: viewState.entries.count === 0; topPadding: 12; bottomPadding: 12
                                    width: parent.width; wrapMode: Text.Wrap; text: "No entries in this period"
                                    font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                            Repeater {
                                model: viewState.entries
                                delegate: Item {
                                    id: entry
                                    required property string rowKey
                                    required property string title
                                    required property string caption
                                    required property string dateText
                                    required property string amountText
                                    required property string voucherLine
                                    required property string reference
                                    required property int rowIndex
                                    objectName: rowKey
                                    width: parent ? parent.width : 0
                                    height: entryColumn.implicitHeight + 25
                                    Column {
                                        id: entryColumn
                                        y: 12
                                        width: parent.width
                                        spacing: 4
                                        VText { width: parent.width; wrapMode: Text.Wrap; text: entry.title
                                                font.family: "Inter"; font.pixelSize: 15 * AppTypography.scale; font.weight: Font.DemiBold; color: AppColors.ink }
                                        VText { visible: entry.caption !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.caption
                                                font: AppTypography.caption(screen.ctx).font; color: AppColors.muted }
                                        LedgerMovementPair {
                                            bound: true
                                            width: parent.width
                                            lead: VText { text: entry.dateText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                                            figure: Item {
                                                implicitWidth: Math.ceil(metrics.advanceWidth) + 2 + 24
                                                implicitHeight: amountText.height
                                                TextMetrics { id: metrics; font: AppTypography.reportMetric(screen.ctx).font; text: entry.amountText }
                                                QbExactAmount { id: amountText; width: parent.width - 24; text: entry.amountText; prominent: true; wrap: true; align: Text.AlignRight }
                                                VText { anchors.right: parent.right; width: 20; horizontalAlignment: Text.AlignRight; text: "\u203A"
                                                        font.family: "DejaVu Sans"; font.pixelSize: 20; color: AppColors.accent }
                                            }
                                        }
                                        VText { width: parent.width; wrapMode: Text.Wrap; text: entry.voucherLine
                                                font.family: "Inter"; font.pixelSize: 12 * AppTypography.scale; color: AppColors.muted }
                                        VText { visible: entry.reference !== ""; width: parent.width; wrapMode: Text.Wrap; text: entry.reference
                                                font.family: "Inter"; font.pixelSize: 12 * AppTypography.scale; color: AppColors.muted }
                                    }
                                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                                    VTapArea { enabled: !viewState.opening; Accessible.name: entry.title; onTapped: viewState.openEntry(entry.rowIndex) }
                                }
                            }
                            AdvancesPair { objectName: "advances-entries-closing"; visible: viewState.fullLedger; label: "Closing balance"
                                           balanceLabel: viewState.closingLabel; amount: viewState.closingAmount }
                        }
                    }
                }
            }
        }
    }
}
