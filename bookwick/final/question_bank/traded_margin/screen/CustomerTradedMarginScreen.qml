pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.TradedMargin

// "Traded margin" across customers, items and bills, and the margin question families: the lines the state
// words, under the period (or the two periods') control and the selectors.
//   companyGuid, companyName, fromYmd/fromDate, toYmd/toDate, questionId, ledgerGuid/customerGuid,
//   customer/customerName, itemGuid, itemName, voucherGuid, previousFromDate, previousToDate, dimension,
//   api / call: as the openers send them.
Rectangle {
    id: screen
    objectName: "customerTradedMarginScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string fromYmd
    property string toYmd
    property string fromDate
    property string toDate
    property string questionId
    property string ledgerGuid
    property string customerGuid
    property string customer
    property string customerName
    property string itemGuid
    property string itemName
    property string voucherGuid
    property string previousFromDate
    property string previousToDate
    property string dimension
    property var api: undefined
    property var call: undefined
    readonly property var ctx: AppTypography.context
    readonly property real bodyWidth: Math.min(screen.width, 760) - 32
    color: AppColors.page

    CustomerTradedMarginScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ companyGuid: companyGuid, companyName: companyName,
                                            fromDate: fromDate !== "" ? fromDate : fromYmd, toDate: toDate !== "" ? toDate : toYmd,
                                            questionId: questionId, customerGuid: customerGuid !== "" ? customerGuid : ledgerGuid,
                                            customerName: customerName !== "" ? customerName : customer,
                                            itemGuid: itemGuid, itemName: itemName, voucherGuid: voucherGuid,
                                            previousFromDate: previousFromDate, previousToDate: previousToDate,
                                            dimension: dimension, api: api, call: call })
    Component.onDestruction: viewState.setShown(false)

    Rectangle {
        id: bar
        width: parent.width
        height: Math.max(64, titleText.implicitHeight + 20)
        color: AppColors.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.border }
        VButton {
            id: back
            role: VButton.Text
            look: MarginLooks.back
            objectName: "backButton"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "‹ Back"; accessibleName: "Back"
            onTapped: Navigator.back()
        }
        StyledText {
            id: titleText
            objectName: "customerTradedMarginTitle"
            x: back.x + back.width + 10
            width: Math.max(0, bar.width - x - 12)
            anchors.verticalCenter: parent.verticalCenter
            role: "reportTitle"; context: screen.ctx
            text: viewState.title
            wrapMode: Text.Wrap; maximumLineCount: 3; elide: Text.ElideRight
        }
    }

    BusyIndicator {
        objectName: "customerTradedMarginLoading"
        visible: viewState.page === CustomerTradedMarginScreenState.Spinner
        running: visible
        anchors.centerIn: parent
    }
    Column {
        objectName: "customerTradedMarginFailed"
        visible: viewState.page === CustomerTradedMarginScreenState.Failed
        width: screen.bodyWidth
        x: (screen.width - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        StyledText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            role: "reportBody"; context: screen.ctx; tint: AppColors.ink; wrapMode: Text.Wrap
            text: viewState.errorText
        }
        RetryAction {
            objectName: "customerTradedMarginRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            font: AppTypography.style("reportAction", AppTypography.context, AppColors.page, undefined, undefined, Font.Normal).font
            color: AppColors.page; fill: AppColors.accent; padding: 14
            onRetried: viewState.retry()
        }
    }

    ListView {
        id: report
        objectName: "customerTradedMarginLines"
        visible: viewState.page === CustomerTradedMarginScreenState.Answer
        anchors.fill: parent
        anchors.topMargin: bar.height
        clip: true
        model: viewState.lines
        boundsBehavior: Flickable.StopAtBounds
        ViewPart {
            id: reportHead
            sourceComponent: Component { Item { width: 1; height: 12 } }
        }
        header: reportHead.component
        ViewPart {
            id: reportFoot
            sourceComponent: Component { Item { width: 1; height: 24 } }
        }
        footer: reportFoot.component
        delegate: Item {
            id: marginRow
            // The roles are the row's own: a row being released outlives its model entry.
            required property var lineKey; required property var role; required property var label
            required property var detail; required property var value; required property var label2
            required property var value2; required property var detail2; required property var rate1
            required property var rate2; required property var rate3; required property var figure1
            required property var figure2; required property var figure3; required property var note
            required property var action; required property var total; required property var expanded
            required property var enabledNow; required property var negative; required property var start
            required property var end; required property var zero; required property var choices
            required property var choiceActions; required property var chosen
            x: (report.width - width) / 2
            width: screen.bodyWidth
            height: marginLine.height
            MarginLineView {
                id: marginLine
                width: parent.width
                line: marginRow
                ctx: screen.ctx
                selection: viewState.selection
                chartColumns: viewState.chartColumns
                comparison: viewState.comparison
                onActed: (action) => viewState.act(action)
                onPeriodChosen: (period) => viewState.applyPeriod(period)
                onComparisonChosen: (period) => viewState.applyComparison(period)
                onPeriodControl: (control) => viewState.attachPeriodControl(control)
            }
        }
    }
}
