pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.BalanceChart
import Velmora.Final.LedgerSnapshot
import Velmora.Final.Shared

// The Sundry Creditors group as on a date: what the net means with its figure, the creditors' credit and
// debit totals, then each section folding open and paging by "Load more". The state words every line.
Item {
    id: screen
    objectName: "creditorsGroupSnapshotScreen"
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

    CreditorsGroupScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    function inputs() {
        return { companyGuid: companyGuid, fromDate: fromDate, toDate: toDate, fromYmd: fromYmd, toYmd: toYmd,
                 companyName: companyName, rpc: rpc, call: call, api: api, groupApi: groupApi }
    }
    property bool _opened: false
    Component.onCompleted: { viewState.open(inputs()); _opened = true }
    Component.onDestruction: viewState.end()
    onCompanyGuidChanged: if (_opened) viewState.open(inputs())
    onToYmdChanged: if (_opened) viewState.open(inputs())

    // A creditor's name and amount: on one line (the amount in at most 48 per cent) or stacked.
    component CreditorPair: Item {
        id: pairRow
        property string label
        property string amountText
        property bool tappable: false
        readonly property bool sideBySide: viewState.rowSideBySide(width)
        readonly property real chevronRoom: tappable ? 28 : 0
        width: parent ? parent.width : 0
        height: (sideBySide ? Math.max(name.implicitHeight, amount.implicitHeight) : name.implicitHeight + 12 + amount.implicitHeight) + 26
        VText {
            id: name
            y: 13
            width: pairRow.sideBySide ? pairRow.width - amount.width - 8 - pairRow.chevronRoom : pairRow.width - pairRow.chevronRoom
            // A long name wraps beside its amount rather than losing its end (a town after the name).
            wrapMode: Text.Wrap
            text: pairRow.label
            font.family: AppTypography.reportBody(screen.ctx).font.family
            font.pixelSize: AppTypography.reportBody(screen.ctx).font.pixelSize
            font.weight: Font.DemiBold
            color: AppColors.ink
        }
        QbExactAmount {
            id: amount
            readonly property real room: pairRow.width - pairRow.chevronRoom
            width: pairRow.sideBySide ? Math.min(Math.ceil(metrics.advanceWidth) + 2, pairRow.width * 0.48) : room
            x: pairRow.sideBySide ? room - width : 0
            y: pairRow.sideBySide ? 13 : name.y + name.implicitHeight + 12
            text: pairRow.amountText
            prominent: true
            wrap: true
            align: Text.AlignRight
            TextMetrics { id: metrics; font: AppTypography.reportMetric(screen.ctx).font; text: pairRow.amountText }
        }
        VText { visible: pairRow.tappable; anchors.right: parent.right; y: amount.y; width: 20; horizontalAlignment: Text.AlignRight
                text: "\u203A"; font.family: "DejaVu Sans"; font.pixelSize: 20; color: AppColors.accent }
    }

    AdvancesLight {
        anchors.fill: parent

        ReportPage {
            id: frame
            anchors.fill: parent
            barItem: PageBar { title: "All creditors" }
            reportState: viewState
            inlineStates: true

            Flickable {
                id: flick
                objectName: "creditors-group"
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
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "Sundry Creditors"
                            font: AppTypography.reportTitle(screen.ctx).font; color: AppColors.ink }
                    VText { width: parent.width; wrapMode: Text.Wrap; text: "All ledgers in this group"
                            font: AppTypography.reportBody(screen.ctx).font; color: AppColors.muted }
                    AdvancesPanel {
                        insetX: 12
                        insetY: 6
                        Item {
                            width: parent.width
                            height: Math.max(asOn.implicitHeight, change.implicitHeight)
                            VText { id: asOn; objectName: "creditors-as-on"; width: parent.width - change.width - 8; anchors.verticalCenter: parent.verticalCenter
                                    wrapMode: Text.Wrap; text: viewState.asOnText; font: AppTypography.reportBody(screen.ctx).font; color: AppColors.ink }
                            VButton {
                                look: FinalLooks.linkAction
                                id: change
                                objectName: "creditors-change-date"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Change"
                                onTapped: viewState.changeDate()
                            }
                        }
                    }
                    RetryPrompt {
                        actionName: "creditorsRetry"
                        visible: viewState.status === ScreenState.Failed
                        width: parent.width
                        text: "Creditor balances could not be read."
                        textFont: AppTypography.reportBody(screen.ctx).font
                        textColor: AppColors.ink
                        actionFont: AppTypography.reportAction(screen.ctx).font
                        actionColor: AppColors.accent
                        onRetried: viewState.retry()
                    }
                    ProgressBar { objectName: "creditorsLoading"; visible: !viewState.shownReply && viewState.status !== ScreenState.Failed
                                  indeterminate: true; width: parent.width }

                    Column {
                        visible: viewState.shownReply
                        width: parent.width
                        spacing: 0
                        AdvancesPanel {
                            Column {
                                width: parent.width
                                spacing: 6
                                VText { objectName: "creditors-headline"; text: viewState.headline; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                VText { objectName: "creditors-closing"; width: parent.width; wrapMode: Text.Wrap; text: viewState.closingCompact
                                        font: AppTypography.reportHero(screen.ctx, screen.width >= 360 ? 34 : 27).font; color: AppColors.ink }
                                QbExactAmount { width: parent.width; text: viewState.closingExact; wrap: true }
                            }
                        }
                        AdvancesPanel {
                            insetY: 0
                            Column {
                                width: parent.width
                                CreditorPair { objectName: "creditors-credit-total"; label: "Credit balances"; amountText: viewState.creditTotal }
                                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                                CreditorPair { objectName: "creditors-debit-total"; label: "Debit balances"; amountText: viewState.debitTotal }
                            }
                        }
                        Repeater {
                            model: viewState.lines
                            delegate: Item {
                                id: line
                                required property string lineKey
                                required property int kind
                                required property string label
                                required property string amountText
                                required property string action
                                required property bool open
                                objectName: lineKey
                                width: parent ? parent.width : 0
                                height: kind === CreditorLines.Header ? Math.max(48, headerText.implicitHeight + 24)
                                      : kind === CreditorLines.Creditor ? creditor.height : moreButton.height + 12
                                VText { id: headerText; visible: line.kind === CreditorLines.Header; x: 24; width: parent.width - 24
                                        anchors.verticalCenter: parent.verticalCenter; wrapMode: Text.Wrap
                                        text: line.label; font: AppTypography.reportSection(screen.ctx).font; color: AppColors.ink }
                                VText { visible: line.kind === CreditorLines.Header; anchors.verticalCenter: parent.verticalCenter
                                        text: line.open ? "\u25BE" : "\u25B8"; font: AppTypography.reportAction(screen.ctx).font; color: AppColors.accent }
                                Rectangle { visible: line.kind === CreditorLines.Creditor; width: parent.width; height: 1; color: AppColors.border }
                                CreditorPair { id: creditor; visible: line.kind === CreditorLines.Creditor; label: line.label; amountText: line.amountText; tappable: true }
                                VButton {
                                    id: moreButton
                                    role: VButton.Footer
                                    width: parent ? parent.width : implicitWidth
                                    font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                                    color: AppColors.accent
                                    visible: line.kind === CreditorLines.More
                                    text: line.label
                                    onTapped: viewState.loadMore(line.action)
                                }
                                VTapArea {
                                    enabled: line.kind === CreditorLines.Header || line.kind === CreditorLines.Creditor
                                    Accessible.name: line.label
                                    onTapped: line.kind === CreditorLines.Header ? viewState.toggleSection(line.action) : viewState.openCreditor(line.action)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
