pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// One party's entries on a profit ledger: a card per period with its months (each opening this page for
// that month) or its vouchers (each confirmed by a fresh read, then opened in the voucher detail).
//   the ledger drill's inputs; party, fingerprint, periodKey, monthKey.
ProfitPageFrame {
    id: screen
    objectName: "profitPartyVouchersScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string ledgerGuid
    property string ledgerName
    property string fromYmd
    property string toYmd
    property string previousFromYmd
    property string previousToYmd
    property string expected
    property string expectedPrevious
    property var party: undefined
    property string fingerprint
    property string periodKey
    property string monthKey
    property var call: undefined
    bodyKey: "profit-party-vouchers"
    title: viewState.title

    ProfitPartyVouchersScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, ledgerGuid: ledgerGuid,
                                            ledgerName: ledgerName, fromYmd: fromYmd, toYmd: toYmd,
                                            previousFromYmd: previousFromYmd, previousToYmd: previousToYmd,
                                            expected: expected, expectedPrevious: expectedPrevious, call: call,
                                            party: party, fingerprint: fingerprint, periodKey: periodKey, monthKey: monthKey })

    Column {
        width: parent.width
        Repeater {
            model: viewState.scopeLines
            delegate: StyledText { required property string modelData; required property int index; role: index === 0 ? "reportName" : "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
        }
    }
    StyledText { objectName: "profit-vouchers-party"; role: "reportSection"; width: parent.width; text: viewState.partyName; wrapMode: Text.Wrap }
    StyledText { role: "reportBody"; width: parent.width; text: viewState.ledgerName; wrapMode: Text.Wrap }
    StyledText { role: "reportKicker"; width: parent.width; text: "Amounts booked to this ledger, not the full invoice."; wrapMode: Text.Wrap }
    ProfitCard {
        objectName: "profit-vouchers-failure"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: "Supporting entries could not be shown. Return to the profit answer and refresh if the book changed."; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profit-vouchers-retry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    // The period cards, drawn as slices of card: a head, its months or vouchers, the card's end.
    Column {
        width: parent.width
        visible: viewState.status === ScreenState.Loaded
        Repeater {
            model: viewState.rows
            delegate: Rectangle {
                id: slice
                required property string key
                required property int kind
                required property string title
                required property string label
                required property string dates
                required property string sub
                required property string amount
                required property string periodKey
                required property string monthKey
                required property string guid
                readonly property bool inline: width - 32 >= 280 && 14 * AppTypography.scale <= 20
                objectName: key
                width: parent.width
                height: kind === ProfitVoucherLine.End ? 24 : kind === ProfitVoucherLine.Head ? headCol.implicitHeight + 24 : kind === ProfitVoucherLine.NoEntries ? noneText.implicitHeight + 12
                        : kind === ProfitVoucherLine.Voucher ? Math.max(44, Math.max(left.implicitHeight, exactFigure.implicitHeight) + 13)
                        : Math.max(44, (inline ? Math.max(left.implicitHeight, figure.implicitHeight)
                                               : left.implicitHeight + figure.implicitHeight) + 13)
                color: kind === ProfitVoucherLine.End ? "transparent" : AppColors.card
                enabled: kind !== ProfitVoucherLine.Voucher || !viewState.opening
                Rectangle { visible: slice.kind === ProfitVoucherLine.End; width: parent.width; height: 12; color: AppColors.card }
                Column {
                    id: headCol
                    visible: slice.kind === ProfitVoucherLine.Head
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 4
                    StyledText { role: "reportSection"; width: parent.width; text: slice.title }
                    StyledText { role: "reportKicker"; visible: slice.label !== ""; width: parent.width; text: slice.label; wrapMode: Text.Wrap }
                    StyledText { role: "reportKicker"; width: parent.width; text: slice.dates; wrapMode: Text.Wrap }
                    QbExactAmount { width: parent.width; align: Text.AlignRight; prominent: true; text: slice.kind === ProfitVoucherLine.Head ? slice.amount : "" }
                    StyledText { role: "reportBody"; width: parent.width; text: slice.sub }
                }
                StyledText { id: noneText; visible: slice.kind === ProfitVoucherLine.NoEntries; x: 16; y: 6; width: parent.width - 32; role: "reportBody"; text: slice.title; wrapMode: Text.Wrap }
                Column {
                    id: left
                    visible: slice.kind === ProfitVoucherLine.Month || slice.kind === ProfitVoucherLine.Voucher
                    x: 16
                    y: 6
                    width: slice.kind === ProfitVoucherLine.Voucher ? parent.width - 32 - exactFigure.width - 10
                           : slice.inline ? parent.width - 32 - figure.width - 10 : parent.width - 32
                    StyledText { role: "reportBody"; width: parent.width; text: slice.title; wrapMode: Text.Wrap }
                    StyledText { role: "reportKicker"; width: parent.width; text: slice.sub }
                }
                StyledText {
                    id: figure
                    visible: slice.kind === ProfitVoucherLine.Month
                    role: "reportMetric"
                    x: parent.width - 16 - width
                    y: slice.inline ? 6 : left.y + left.implicitHeight
                    text: slice.kind === ProfitVoucherLine.Month ? slice.amount : ""
                }
                QbExactAmount {
                    id: exactFigure
                    visible: slice.kind === ProfitVoucherLine.Voucher
                    x: parent.width - 16 - width
                    y: 6
                    width: Math.min(implicitWidth, (parent.width - 32) / 2)
                    align: Text.AlignRight
                    prominent: true
                    text: slice.kind === ProfitVoucherLine.Voucher ? slice.amount : ""
                }
                Rectangle { visible: slice.kind === ProfitVoucherLine.Month || slice.kind === ProfitVoucherLine.Voucher; anchors.bottom: parent.bottom; x: 16; width: parent.width - 32; height: 1; color: AppColors.border }
                VTapArea {
                    enabled: slice.kind === ProfitVoucherLine.Month || slice.kind === ProfitVoucherLine.Voucher
                    onTapped: slice.kind === ProfitVoucherLine.Month ? viewState.openMonth(slice.periodKey, slice.monthKey) : viewState.openVoucher(slice.guid)
                }
            }
        }
    }
    StyledText { objectName: "profit-vouchers-opening"; visible: viewState.opening; role: "reportKicker"; width: parent.width; text: "Opening voucher…" }
}
