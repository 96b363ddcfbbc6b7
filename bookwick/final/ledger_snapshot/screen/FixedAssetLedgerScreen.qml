pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// One fixed-asset (or, with `capital`, capital) ledger over a period, in the light look whatever the theme:
// the closing balance in one panel, the period's summary rows in another, each row with entries opening its
// movement page, and the full ledger below. Texts and figures come worded from the state.
Item {
    id: screen
    objectName: "fixedAssetLedgerScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string fromYmd
    property string toYmd
    property string companyName
    property string ledgerName
    property string label
    property string apiClass
    property bool capital: false
    property var rpc
    property var call
    property var api
    property var ledgerApi
    readonly property real bodyWidth: Math.min(width, 720) - 32

    FixedAssetLedgerScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, fromYmd: fromYmd, toYmd: toYmd, companyName: companyName,
                                            ledgerName: ledgerName, label: label, apiClass: apiClass, capital: capital,
                                            rpc: rpc, call: call, api: api, ledgerApi: ledgerApi })
    Component.onDestruction: viewState.end()

    AssetLight {
        id: look
        anchors.fill: parent

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: viewState.title; dark: false }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "assetFlick"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width
                contentHeight: body.implicitHeight + 32
                clip: true
                Column {
                    id: body
                    x: (flick.width - screen.bodyWidth) / 2
                    y: 16
                    width: screen.bodyWidth
                    spacing: 12

                    VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                            font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                    VText { objectName: "assetLedgerName"; width: parent.width; wrapMode: Text.Wrap; text: viewState.ledgerName
                            font: AppTypography.reportTitle(look.ctx).font; color: look.ink }
                    FinalDateControl {
                        width: parent.width
                        rangeKey: "final-date-applied"
                        showShortcuts: true
                        ctx: look.ctx
                        tones: ({ card: look.card, border: look.border, accent: look.accent, muted: look.muted, track: look.border })
                        selection: viewState.periodSelection
                        onPeriodChosen: (period) => viewState.applyPeriod(period)
                    }
                    ProgressBar { objectName: "assetLoading"; visible: viewState.reading; indeterminate: true; width: parent.width }
                    RetryPrompt {
                        actionName: "assetRetry"
                        visible: viewState.failed
                        width: parent.width
                        text: "This ledger could not be read."
                        textFont: AppTypography.reportBody(look.ctx).font
                        textColor: look.ink
                        actionFont: AppTypography.reportAction(look.ctx).font
                        actionColor: look.accent
                        onRetried: viewState.retry()
                    }
                    VText { objectName: "assetUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.unavailableText; font: AppTypography.reportBody(look.ctx).font; color: look.ink }

                    Column {
                        visible: viewState.available
                        width: parent.width
                        AssetPanel {
                            Column {
                                width: parent.width
                                spacing: 6
                                VText { text: "Closing balance"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                                VText { objectName: "assetClosing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(look.ctx, 30).font; color: look.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingText; wrap: true
                                                style: AppTypography.reportExact(look.ctx) }
                                VText { width: parent.width; wrapMode: Text.Wrap; text: "Opening balance " + viewState.openingText
                                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                            }
                        }
                        AssetPanel {
                            Column {
                                width: parent.width
                                VText { text: "This period"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                                Repeater {
                                    model: viewState.rows
                                    delegate: Item {
                                        id: summaryRow
                                        required property string rowKey
                                        required property string label
                                        required property string amountText
                                        required property bool tappable
                                        required property int rowIndex
                                        objectName: rowKey
                                        width: parent.width
                                        height: Math.max(44, line.implicitHeight + 16)
                                        Flow {
                                            id: line
                                            y: 8
                                            width: parent.width - 24
                                            spacing: 8
                                            VText { text: summaryRow.label; font: AppTypography.reportBody(look.ctx).font; color: look.ink }
                                            VText { text: summaryRow.amountText; font: AppTypography.reportExact(look.ctx).font; color: look.ink }
                                        }
                                        VText { visible: summaryRow.tappable; anchors.right: parent.right; y: 8; text: "\u203A"
                                                font.family: "DejaVu Sans"; font.pixelSize: 20; color: look.accent }
                                        VTapArea { enabled: summaryRow.tappable; Accessible.name: summaryRow.label
                                                   onTapped: viewState.openRow(summaryRow.rowIndex) }
                                    }
                                }
                            }
                        }
                        Rectangle {
                            objectName: "assetOpenFullLedger"
                            width: parent.width
                            height: Math.max(48, fullText.implicitHeight + 20)
                            radius: 12
                            color: look.accent
                            Accessible.role: Accessible.Button
                            Accessible.name: fullText.text
                            VText { id: fullText; anchors.centerIn: parent; text: "Open full ledger"
                                    font: AppTypography.reportAction(look.ctx).font; color: look.card }
                            VTapArea { onTapped: viewState.openFullLedger() }
                        }
                    }
                }
            }
        }
    }
}
