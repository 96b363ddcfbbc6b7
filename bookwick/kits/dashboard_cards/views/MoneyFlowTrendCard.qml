import QtQuick
import Velmora
import Velmora.DashboardCards

// The "Money in vs Money out" card over its state (a MoneyFlowTrendCardState): the months' money in and
// out as two lines with the gap shaded, and the period's net as "Kept" or "Short".
DashCard {
    id: card
    objectName: "money-flow-card"
    property var state: null
    readonly property int status: state ? state.status : ScreenState.Idle
    readonly property bool isWaiting: status === ScreenState.Idle || status === ScreenState.Loading
    readonly property bool isFailed: status === ScreenState.Failed
    readonly property bool isLoaded: status === ScreenState.Loaded
    title: "Money in vs Money out"
    badgeText: isLoaded ? state.badge : ""
    badgeTone: isLoaded ? state.badgeTone : 0
    footnote: isLoaded ? state.caption : ""

    // A positioner, so the hidden states take no room.
    Column {
        width: parent.width
        DashSkeleton { visible: card.isWaiting; width: parent.width; lines: 3 }
        DashMessage {
            objectName: "money-flow-message"
            visible: card.isFailed || card.status === ScreenState.Empty
            width: parent.width
            message: card.state ? card.state.message : ""
            retryAction: card.isFailed ? function() { card.state.retry() } : null
        }
        Column {
            objectName: "money-flow-body"
            visible: card.isLoaded
            width: parent.width
            spacing: 8
            VText {
                objectName: "money-flow-shade-note"
                text: "Shaded area = money kept"
                font.pixelSize: 11
                color: AppColors.textSecondary
            }
            Flow {
                width: parent.width
                spacing: 14
                MoneyFlowLegend { colour: AppColors.positiveGreen; label: "Money in"; line: true }
                MoneyFlowLegend { colour: AppColors.moneyOutRed; label: "Money out"; line: true }
                MoneyFlowLegend { colour: Qt.rgba(0.086, 0.639, 0.290, 0.24); label: "Kept"; line: false }
                MoneyFlowLegend { colour: Qt.rgba(0.894, 0.408, 0.373, 0.24); label: "Overspent"; line: false }
            }
            MoneyFlowChart {
                objectName: "money-flow-trend-chart"
                width: parent.width
                height: DashKit.moneyFlowHeight(AppTypography.scale)
                moneyIn: card.state ? card.state.moneyIn : []
                moneyOut: card.state ? card.state.moneyOut : []
                labels: card.state ? card.state.months : []
            }
        }
    }
}
