pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Shared
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot

// The Fixed Assets group over a period, in the light look whatever the theme: the net book balance with the
// gross sides when asked, the period's movement lines (each with entries opening its movement page), the
// transfers within the group and the member ledgers, each opening its own snapshot. Texts come from the state.
Item {
    id: screen
    objectName: "fixedAssetGroupSnapshotScreen"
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

    FixedAssetGroupScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd,
                                            toYmd: toYmd, companyName: companyName, rpc: rpc, call: call, api: api,
                                            groupApi: groupApi })
    Component.onDestruction: viewState.end()

    component AmountLine: Item {
        id: amountLine
        property string label
        property string sideText
        property string amountText
        property bool tappable: false
        property bool strong: false
        signal tapped()
        width: parent ? parent.width : 0
        // The amount sits on the right, or under the label when both do not fit on one line.
        readonly property bool stacked: labels.implicitWidth + amount.implicitWidth + 48 > width
        height: Math.max(48, (stacked ? labels.implicitHeight + amount.implicitHeight + 4 : Math.max(labels.implicitHeight, amount.implicitHeight)) + 16)
        Column {
            id: labels
            y: 8
            width: Math.min(implicitWidth, amountLine.width - 24)
            VText { width: Math.min(implicitWidth, amountLine.width - 24); wrapMode: Text.Wrap; text: amountLine.label; color: look.ink
                    font: amountLine.strong ? AppTypography.reportSection(look.ctx).font : AppTypography.reportBody(look.ctx).font }
            VText { visible: amountLine.sideText !== ""; text: amountLine.sideText; color: look.muted
                    font: AppTypography.reportBody(look.ctx).font }
        }
        QbExactAmount {
            id: amount
            width: Math.min(implicitWidth, amountLine.width - 24)
            x: amountLine.stacked ? 0 : amountLine.width - 24 - width
            y: amountLine.stacked ? labels.y + labels.implicitHeight + 4 : 8
            text: amountLine.amountText
            style: AppTypography.reportExact(look.ctx)
        }
        VText { visible: amountLine.tappable; anchors.right: parent.right; y: 8; text: "\u203A"
                font.family: "DejaVu Sans"; font.pixelSize: 20; color: look.accent }
        VTapArea { enabled: amountLine.tappable; Accessible.name: amountLine.label; onTapped: amountLine.tapped() }
    }

    AssetLight {
        id: look
        anchors.fill: parent

        VText {
            objectName: "assetGroupInfo"
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: (frame.bodyTop - height) / 2
            z: 2
            text: "\u24D8"
            font.pixelSize: 22
            color: look.accent
            Accessible.role: Accessible.Button
            Accessible.name: "About this balance"
            VToolTip { text: "About this balance"; visible: infoHover.hovered }
            HoverHandler { id: infoHover }
            VTapArea { anchors.fill: parent; anchors.margins: -10; onTapped: viewState.showInfo() }
        }

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar {
                title: "Fixed Assets"
                dark: false
            }
            statesOverBar: true
            defaultFailed: false
            loadingShown: viewState.reading
            failedShown: viewState.failed
            emptyShown: false
            loadedShown: !viewState.reading && !viewState.failed
            loadingContent: BusyIndicator { objectName: "assetGroupLoading"; anchors.centerIn: parent; visible: viewState.reading; running: visible }
            failedContent: RetryPrompt {
                actionName: "assetGroupRetry"
                anchors.centerIn: parent
                width: screen.bodyWidth
                text: "Fixed Assets could not be read."
                textFont: AppTypography.reportBody(look.ctx).font
                textColor: look.ink
                actionFont: AppTypography.reportAction(look.ctx).font
                actionColor: look.accent
                onRetried: viewState.retry()
            }

            Flickable {
                id: flick
                objectName: "fixed-assets-group"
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
                    FinalDateControl {
                        width: parent.width
                        rangeKey: "final-date-applied"
                        showShortcuts: true
                        ctx: look.ctx
                        tones: ({ card: look.card, border: look.border, accent: look.accent, muted: look.muted, track: look.border })
                        selection: viewState.periodSelection
                        onPeriodChosen: (period) => viewState.applyPeriod(period)
                    }
                    ProgressBar { objectName: "assetGroupPeriodLoading"; visible: viewState.periodLoading; indeterminate: true; width: parent.width }
                    RetryPrompt {
                        actionName: "assetGroupPeriodRetry"
                        visible: viewState.periodError !== ""
                        width: parent.width
                        text: viewState.periodError
                        textFont: AppTypography.reportBody(look.ctx).font
                        textColor: look.ink
                        actionFont: AppTypography.reportAction(look.ctx).font
                        actionColor: look.accent
                        onRetried: viewState.retry()
                    }
                    VText { objectName: "assetGroupUnavailable"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                            text: viewState.unavailableText; font: AppTypography.reportBody(look.ctx).font; color: look.ink }

                    Column {
                        visible: viewState.available
                        width: parent.width
                        spacing: 12
                        AssetPanel {
                            Column {
                                width: parent.width
                                spacing: 6
                                VText { text: "Net book balance"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                                VText { objectName: "group-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(look.ctx, screen.width >= 360 ? 34 : 27).font; color: look.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingExact; wrap: true
                                                style: AppTypography.reportExact(look.ctx) }
                                VText { objectName: "assetGroupSide"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingLine
                                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                Rectangle { visible: viewState.showSides; width: parent.width; height: 1; color: look.border }
                                AmountLine { objectName: "assetGroupGrossDebit"; visible: viewState.showSides; label: "Debit balances"
                                             amountText: viewState.grossDebitText }
                                AmountLine { objectName: "assetGroupGrossCredit"; visible: viewState.showSides; label: "Credit balances"
                                             amountText: viewState.grossCreditText }
                            }
                        }
                        VText { text: "This period"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                        AssetPanel {
                            Column {
                                width: parent.width
                                Repeater {
                                    model: viewState.lines
                                    delegate: Column {
                                        id: lineRow
                                        required property string rowKey
                                        required property string label
                                        required property string sideText
                                        required property string amountText
                                        required property bool tappable
                                        required property bool strong
                                        required property int rowIndex
                                        required property int index
                                        width: parent.width
                                        Rectangle { visible: lineRow.index > 0; width: parent.width; height: 1; color: look.border }
                                        AmountLine {
                                            objectName: lineRow.rowKey
                                            label: lineRow.label
                                            sideText: lineRow.sideText
                                            amountText: lineRow.amountText
                                            tappable: lineRow.tappable
                                            strong: lineRow.strong
                                            onTapped: viewState.openLine(lineRow.rowIndex)
                                        }
                                    }
                                }
                            }
                        }
                        VText { objectName: "assetGroupNote"; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap
                                text: viewState.movementNote; font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                        AssetPanel {
                            visible: viewState.showTransfers
                            AmountLine { objectName: "assetGroupTransfers"; label: "Transfers within Fixed Assets"
                                         amountText: viewState.transfersText; tappable: true; onTapped: viewState.openTransfers() }
                        }
                        AssetPanel {
                            Column {
                                width: parent.width
                                spacing: 4
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    VText { text: "Ledger balances"; font: AppTypography.reportSection(look.ctx).font; color: look.ink }
                                    VText { objectName: "assetGroupCount"; text: viewState.ledgerCountText
                                            font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                }
                                VText { objectName: "assetGroupNoLedgers"; visible: viewState.ledgers.count === 0; width: parent.width
                                        wrapMode: Text.Wrap; text: "No Fixed Assets ledgers in this book."
                                        font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                Repeater {
                                    model: viewState.ledgers
                                    delegate: Item {
                                        id: ledgerRow
                                        required property string rowKey
                                        required property string name
                                        required property string groupName
                                        required property string amountText
                                        required property string sideText
                                        required property int rowIndex
                                        objectName: rowKey
                                        width: parent.width
                                        height: Math.max(52, ledgerFlow.implicitHeight + 16)
                                        Flow {
                                            id: ledgerFlow
                                            y: 8
                                            width: parent.width - 24
                                            spacing: 8
                                            Column {
                                                width: Math.min(implicitWidth, ledgerFlow.width)
                                                VText { width: Math.min(implicitWidth, ledgerFlow.width); wrapMode: Text.Wrap
                                                        text: ledgerRow.name; color: look.ink
                                                        font.pixelSize: 15 * AppTypography.scale; font.weight: Font.DemiBold }
                                                VText { visible: ledgerRow.groupName !== ""; text: ledgerRow.groupName; color: look.muted
                                                        font: AppTypography.reportBody(look.ctx).font }
                                            }
                                            Column {
                                                VText { text: ledgerRow.amountText; font: AppTypography.reportExact(look.ctx).font; color: look.ink }
                                                VText { text: ledgerRow.sideText; font: AppTypography.reportBody(look.ctx).font; color: look.muted }
                                            }
                                        }
                                        VText { anchors.right: parent.right; y: 8; text: "\u203A"
                                                font.family: "DejaVu Sans"; font.pixelSize: 20; color: look.accent }
                                        VTapArea { Accessible.name: ledgerRow.name; onTapped: viewState.openLedger(ledgerRow.rowIndex) }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
