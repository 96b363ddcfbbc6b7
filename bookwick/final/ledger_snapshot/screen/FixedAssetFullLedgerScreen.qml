pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// A fixed-asset (or capital) ledger's every posting of the period, between its opening and closing balances,
// on white whatever the theme. A posting opens its voucher as this ledger posted it, one at a time.
Item {
    id: screen
    objectName: "fixedAssetFullLedgerScreen"
    property alias screenState: viewState
    property string companyGuid
    property string ledgerGuid
    property string fromDate
    property string toDate
    property string companyName
    property string ledgerName
    property string apiClass
    property bool capital: false
    property var rpc
    property var ledgerApi
    readonly property real bodyWidth: Math.min(width, 720) - 32

    FixedAssetFullLedgerState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, ledgerGuid: ledgerGuid, fromDate: fromDate,
                                            toDate: toDate, companyName: companyName, ledgerName: ledgerName,
                                            apiClass: apiClass, capital: capital, rpc: rpc, ledgerApi: ledgerApi })
    Component.onDestruction: viewState.end()

    AssetLight {
        id: look
        anchors.fill: parent
        page: false

        Rectangle { anchors.fill: parent; color: look.card }
        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: viewState.title; dark: false }
            reportState: viewState
            inlineStates: true

            ListView {
                id: list
                objectName: "assetLedgerList"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width
                clip: true
                model: viewState.entries
                ViewPart {
                    id: listHead
                    sourceComponent: Component {
                        Item {
                            width: list.width
                            height: listHeadRoot.height
                            Column {
                                id: listHeadRoot
                                x: (list.width - screen.bodyWidth) / 2
                                width: screen.bodyWidth
                                spacing: 8
                                topPadding: 16
                                bottomPadding: 8
                                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.companyName
                                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                VText { objectName: "assetFullName"; width: parent.width; wrapMode: Text.Wrap; text: viewState.ledgerName
                                        font: AppTypography.reportTitle(look.ctx).font; color: look.ink }
                                VText { width: parent.width; wrapMode: Text.Wrap; text: viewState.periodText
                                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                ProgressBar { objectName: "assetFullLoading"; visible: viewState.reading; indeterminate: true; width: parent.width }
                                RetryPrompt {
                                    actionName: "assetFullRetry"
                                    visible: viewState.failed
                                    width: parent.width
                                    text: "This ledger could not be read."
                                    textFont: AppTypography.reportBody(look.ctx).font
                                    textColor: look.ink
                                    actionFont: AppTypography.reportAction(look.ctx).font
                                    actionColor: look.accent
                                    onRetried: viewState.retry()
                                }
                                VText { objectName: "assetFullUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                                        text: viewState.unavailableText; font: AppTypography.reportBody(look.ctx).font; color: look.ink }
                                Flow {
                                    visible: viewState.available
                                    width: parent.width
                                    spacing: 8
                                    VText { text: "Opening balance"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                                    VText { objectName: "assetFullOpening"; text: viewState.openingText
                                            font: AppTypography.reportExact(look.ctx).font; color: look.ink }
                                }
                                VText { objectName: "assetFullCount"; visible: viewState.available; text: viewState.countText
                                        font: AppTypography.caption(look.ctx).font; color: look.muted }
                            }
                        }
                    }
                }
                header: listHead.component
                delegate: Item {
                    id: row
                    required property string rowKey
                    required property string dateText
                    required property string voucherText
                    required property string counterText
                    required property string amountText
                    required property string sideText
                    required property int rowIndex
                    objectName: rowKey
                    x: (list.width - screen.bodyWidth) / 2
                    width: screen.bodyWidth
                    height: lines.implicitHeight + 16
                    Rectangle { width: parent.width; height: 1; color: look.border }
                    Column {
                        id: lines
                        y: 8
                        width: parent.width - 24
                        spacing: 2
                        VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: row.counterText
                                font: AppTypography.reportName(look.ctx).font; color: look.ink }
                        Flow {
                            width: parent.width
                            spacing: 8
                            VText { text: row.dateText; font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                            VText { text: row.amountText + (row.sideText !== "" ? " " + row.sideText : "")
                                    font: AppTypography.reportExact(look.ctx).font; color: look.ink }
                        }
                        VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: row.voucherText
                                font: AppTypography.caption(look.ctx).font; color: look.muted }
                    }
                    VText { anchors.right: parent.right; y: 8; text: "\u203A"; font.family: "DejaVu Sans"
                            font.pixelSize: 20; color: look.accent }
                    VTapArea { enabled: !viewState.opening; Accessible.name: row.counterText + " " + row.amountText
                               onTapped: viewState.tap(row.rowIndex) }
                }
                ViewPart {
                    id: listFoot
                    sourceComponent: Component {
                        Item {
                            width: list.width
                            height: listFootRoot.height
                            Flow {
                                id: listFootRoot
                                visible: viewState.available
                                x: (list.width - screen.bodyWidth) / 2
                                width: screen.bodyWidth
                                spacing: 8
                                topPadding: 12
                                bottomPadding: 24
                                VText { text: "Closing balance"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                                VText { objectName: "assetFullClosing"; text: viewState.closingText
                                        font: AppTypography.reportExact(look.ctx).font; color: look.ink }
                            }
                        }
                    }
                }
                footer: listFoot.component
            }
        }
    }
}
