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
    ProfitCard {
        objectName: "profitBridgeError"
        visible: viewState.status === ScreenState.Failed
        StyledText { role: "reportBody"; width: parent.width; text: viewState.errorText; wrapMode: Text.Wrap }
        ProfitTextButton { objectName: "profitBridgeRetry"; label: "Try again"; onTapped: viewState.retry() }
    }
    ProfitCard {
        objectName: "profitBridgeCard"
        visible: viewState.status === ScreenState.Loaded
        StyledText { role: "reportSection"; width: parent.width; text: viewState.lines.label || ""; wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: "Now: " + (viewState.lines.mainPeriod || ""); wrapMode: Text.Wrap }
        StyledText { role: "reportKicker"; width: parent.width; text: "Earlier: " + (viewState.lines.earlierPeriod || ""); wrapMode: Text.Wrap }
        StyledText {
            objectName: "profitBridgeEffect"
            role: "reportHero"
            size: AppTypography.scale > 1.3 ? 24 : 34
            width: parent.width
            text: viewState.lines.effect || ""
            wrapMode: Text.Wrap
        }
        StyledText { role: "reportBody"; width: parent.width; text: "Effect on net profit"; wrapMode: Text.Wrap }
        Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
        ProfitPair { objectName: "profitBridgeSales"; label: "Change in sales"; value: viewState.lines.salesChange || "" }
        Rectangle { width: parent.width; height: 1; color: OnbPalette.border }
        ProfitPair { objectName: "profitBridgeEarlierMargin"; label: "Gross margin, earlier"; sub: viewState.lines.earlierPeriod || ""; value: viewState.lines.earlierMargin || "" }
        ProfitPair { objectName: "profitBridgeCurrentMargin"; label: "Gross margin, now"; sub: viewState.lines.mainPeriod || ""; value: viewState.lines.currentMargin || "" }
    }
    StyledText {
        objectName: "profitBridgeInfo"
        role: "reportKicker"
        visible: viewState.status === ScreenState.Loaded && text !== ""
        width: parent.width
        text: viewState.lines.info || ""
        wrapMode: Text.Wrap
    }
}
