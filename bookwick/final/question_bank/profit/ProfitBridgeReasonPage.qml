pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Profit

// A sales-volume or gross-margin reason: both periods, its effect on net profit, the sales change, the two gross
// margins and how the bridge is worked out. Handed its reason and reply by the change-reasons screen.
//   reason, reply (shared maps), companyName.
ProfitPageFrame {
    id: screen
    objectName: "profitBridgeReasonPage"
    property alias screenState: viewState
    property var reason: undefined
    property var reply: undefined
    property string companyName
    // The opener's other inputs, which this page does not read.
    property string companyGuid
    property string fromYmd
    property string toYmd
    property string wording
    property string head
    property string callName
    property var call: undefined
    title: "Profit effect"
    onRefresh: viewState.retry()

    ProfitBridgeReasonState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ reason: reason, reply: reply, companyName: companyName })

    StyledText { role: "reportName"; width: parent.width; text: viewState.companyName; wrapMode: Text.Wrap }
    StyledText { objectName: "profitBridgePeriods"; role: "reportKicker"; width: parent.width; visible: viewState.status === ScreenState.Loaded; text: viewState.lines.periods || ""; wrapMode: Text.Wrap }
    ProfitCard {
        objectName: "profitBridgeError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        RetryAction {
            objectName: "profitBridgeRetry"
            font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
            color: AppColors.accent
            padding: 8
            radius: 0
            onRetried: viewState.retry()
        }
    }
    ProfitCard {
        objectName: "profitBridgeCard"
        visible: viewState.status === ScreenState.Loaded
        StyledText { role: "reportSection"; width: parent.width; text: viewState.lines.label || ""; wrapMode: Text.Wrap }
        StyledText {
            objectName: "profitBridgeEffect"
            role: "reportHero"
            size: AppTypography.scale > 1.3 ? 24 : undefined
            width: parent.width
            text: viewState.lines.effect || ""
            wrapMode: Text.Wrap
        }
        StyledText { objectName: "profitBridgeExact"; role: "reportBody"; width: parent.width; text: viewState.lines.exact || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profitBridgeSales"; role: "reportBody"; width: parent.width; visible: text !== ""; text: viewState.lines.salesChange || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profitBridgeEarlierMargin"; role: "reportBody"; width: parent.width; text: viewState.lines.earlierMargin || ""; wrapMode: Text.Wrap }
        StyledText { objectName: "profitBridgeCurrentMargin"; role: "reportBody"; width: parent.width; visible: text !== ""; text: viewState.lines.currentMargin || ""; wrapMode: Text.Wrap }
        StyledText {
            objectName: "profitBridgeInfo"
            role: "reportBody"
            visible: text !== ""
            width: parent.width
            text: viewState.lines.info || ""
            wrapMode: Text.Wrap
        }
    }
}
