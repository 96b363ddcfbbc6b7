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
        ProfitTextButton { objectName: "profit-vouchers-retry"; label: "Try again"; onTapped: viewState.retry() }
    }
    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    Repeater {
        model: viewState.status === ScreenState.Loaded ? viewState.periods : []
        delegate: ProfitCard {
            id: card
            required property var modelData
            objectName: "profit-period-" + modelData.key
            spacing: 4
            StyledText { role: "reportSection"; width: parent.width; text: card.modelData.heading }
            StyledText { role: "reportKicker"; visible: card.modelData.label !== ""; width: parent.width; text: card.modelData.label; wrapMode: Text.Wrap }
            StyledText { role: "reportKicker"; width: parent.width; text: card.modelData.dates; wrapMode: Text.Wrap }
            QbExactAmount { width: parent.width; align: Text.AlignRight; prominent: true; text: card.modelData.amount }
            StyledText { role: "reportBody"; width: parent.width; text: card.modelData.count }
            Repeater {
                model: card.modelData.showMonths ? card.modelData.months : []
                delegate: Item {
                    id: mrow
                    required property var modelData
                    objectName: modelData.key
                    readonly property bool inline: width >= 280 && 14 * AppTypography.scale <= 20
                    width: parent.width
                    height: Math.max(44, (inline ? Math.max(mLeft.implicitHeight, mAmount.implicitHeight) : mLeft.implicitHeight + mAmount.implicitHeight) + 13)
                    Column {
                        id: mLeft
                        y: 6
                        width: mrow.inline ? parent.width - mAmount.width - 10 : parent.width
                        StyledText { role: "reportBody"; width: parent.width; text: mrow.modelData.label; wrapMode: Text.Wrap }
                        StyledText { role: "reportKicker"; width: parent.width; text: mrow.modelData.count }
                    }
                    StyledText {
                        id: mAmount
                        role: "reportMetric"
                        x: parent.width - width
                        y: mrow.inline ? 6 : mLeft.y + mLeft.implicitHeight
                        text: mrow.modelData.amount
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: OnbPalette.border }
                    VTapArea { onTapped: viewState.openMonth(mrow.modelData.periodKey, mrow.modelData.monthKey) }
                }
            }
            StyledText {
                visible: card.modelData.empty === true
                role: "reportBody"
                width: parent.width
                text: "No entries in these dates."
            }
            Repeater {
                model: card.modelData.showMonths ? [] : card.modelData.vouchers
                delegate: Item {
                    id: vrow
                    required property var modelData
                    objectName: modelData.key
                    enabled: !viewState.opening
                    width: parent.width
                    height: Math.max(44, vLeft.implicitHeight + 13)
                    Column {
                        id: vLeft
                        y: 6
                        width: parent.width - vAmount.width - 10
                        StyledText { role: "reportBody"; width: parent.width; text: vrow.modelData.line; wrapMode: Text.Wrap }
                        StyledText { role: "reportKicker"; width: parent.width; text: vrow.modelData.date }
                    }
                    QbExactAmount {
                        id: vAmount
                        x: parent.width - width
                        y: 6
                        width: Math.min(implicitWidth, parent.width / 2)
                        align: Text.AlignRight
                        prominent: true
                        text: vrow.modelData.amount
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: OnbPalette.border }
                    VTapArea { onTapped: viewState.openVoucher(vrow.modelData.guid) }
                }
            }
        }
    }
    StyledText { objectName: "profit-vouchers-opening"; visible: viewState.opening; role: "reportKicker"; width: parent.width; text: "Opening voucher…" }
}
