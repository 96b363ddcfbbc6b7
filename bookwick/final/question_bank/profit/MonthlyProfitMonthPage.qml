pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// The month page and the head page share one frame: the heading, the company, the month's window, then the
// ladder or the head's ledgers.
//   the opener's inputs, month (a shared map), head, headLabel, headAmount.
ProfitPageFrame {
    id: screen
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string wording
    property string monthKey
    property string monthLabel
    property var month: undefined
    property string head
    // What a head page shows when opened by its id alone.
    property string defaultHead: ""
    property string headLabel
    property string headAmount
    property var call: undefined
    title: "Profit"
    bodyKey: "monthly-profit-detail-scroll"
    onRefresh: viewState.retry()

    MonthlyProfitDetailState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName, fromYmd: fromYmd, toYmd: toYmd,
                                            month: month, head: head || defaultHead, headLabel: headLabel, headAmount: headAmount, call: call })

    BusyIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        running: visible
        visible: viewState.status === ScreenState.Idle || viewState.status === ScreenState.Loading
    }
    ProfitCard {
        objectName: "monthly-detail-error"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "monthly-detail-retry"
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
        StyledText { objectName: "monthly-detail-title"; role: "reportTitle"; width: parent.width; text: viewState.heading; wrapMode: Text.Wrap }
        StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: viewState.window; wrapMode: Text.Wrap }
        ProfitCard {
            objectName: "monthly-detail-unavailable"
            visible: !viewState.headPage && !viewState.monthAvailable
            StyledText { role: "reportBody"; width: parent.width; text: viewState.monthReason; wrapMode: Text.Wrap }
        }
        ProfitCard {
            objectName: "monthly-detail-result"
            visible: !viewState.headPage && viewState.monthAvailable
            StyledText { objectName: "monthly-detail-kind"; role: "reportBody"; width: parent.width; text: viewState.result.kind || ""; wrapMode: Text.Wrap }
            StyledText {
                objectName: "monthly-detail-summary"
                role: "reportHero"
                size: screen.width >= 360 ? 34 : 27
                color: viewState.result.loss ? AppColors.base(OnbKit.Expense) : roleStyle.color
                width: parent.width
                text: viewState.result.summary || ""
                wrapMode: Text.Wrap
            }
            QbExactAmount { width: parent.width; text: viewState.result.summaryExact || "" }
            Rectangle { width: parent.width; height: 1; color: AppColors.border }
            ProfitPair { label: "Profit margin"; value: viewState.result.margin || "" }
            StyledText { role: "reportKicker"; width: parent.width; text: "As a percentage of sales and direct income."; wrapMode: Text.Wrap }
        }
        ProfitCard {
            objectName: viewState.headPage ? "monthly-head-card" : "monthly-ladder"
            visible: viewState.headPage || viewState.monthAvailable
            spacing: 0
            StyledText { visible: !viewState.headPage; role: "reportSection"; width: parent.width; text: "How this month adds up" }
            ProfitPair { objectName: "monthly-head-booked"; visible: viewState.headPage; label: "Booked amount"; value: viewState.booked }
            Rectangle { visible: viewState.headPage; width: parent.width; height: 1; color: AppColors.border }
            Repeater {
                model: viewState.lines
                delegate: Rectangle {
                    id: line
                    required property string key
                    required property string label
                    required property string amount
                    required property bool result
                    required property bool opens
                    objectName: key
                    width: parent.width
                    height: pair.implicitHeight + 28
                    color: result ? AppColors.track : "transparent"
                    ProfitPair {
                        id: pair
                        y: 14
                        width: parent.width
                        label: line.label
                        value: line.amount
                        opens: line.opens
                        onTapped: viewState.openLine(line.key)
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
                }
            }
            Repeater {
                model: viewState.adjustments
                delegate: ProfitPair {
                    required property string key
                    required property int index
                    required property string label
                    required property string amount
                    objectName: key
                    width: parent.width
                    sub: "Reclassified from cost of sales"
                    opens: true
                    value: amount
                    onTapped: viewState.openAdjustment(index)
                }
            }
            StyledText { objectName: "monthly-no-ledgers"; visible: viewState.noLedgers; role: "reportBody"; width: parent.width; text: "No booked ledger entries for this line."; wrapMode: Text.Wrap }
            StyledText { visible: viewState.breakdown; role: "reportKicker"; width: parent.width; text: "Stock values use the same basis as this month’s profit answer."; wrapMode: Text.Wrap }
        }
        ProfitCard {
            objectName: "monthly-detail-notes"
            visible: !viewState.headPage && viewState.monthAvailable && viewState.showNotes
            StyledText { role: "reportSection"; width: parent.width; text: "About this month" }
            Repeater {
                model: viewState.notes
                delegate: StyledText { required property string modelData; role: "reportKicker"; width: parent.width; text: modelData; wrapMode: Text.Wrap }
            }
        }
        StyledText { objectName: "monthly-head-explanation"; visible: viewState.headPage; role: "reportKicker"; width: parent.width; text: viewState.explanation; wrapMode: Text.Wrap }
    }
}
