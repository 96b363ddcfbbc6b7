import QtQuick
import Velmora
import Velmora.DashboardCards

// The top sellers card over its state (a HomeTopSellersCardState): the title with the period pill, then a
// placeholder, the failure with "Retry", a message, or the first three ranked rows; under them the basis
// line (or the period's dates). The whole card and every row open the sales deck on its rankings.
HomeMoneyCard {
    id: card
    objectName: "home-money-top-sellers"
    property var state: null
    readonly property int status: state ? state.status : ScreenState.Idle
    readonly property bool isWaiting: status === ScreenState.Idle || status === ScreenState.Loading
    readonly property bool isFailed: status === ScreenState.Failed
    readonly property bool isLoaded: status === ScreenState.Loaded
    gap: 12
    tapAction: function() { if (card.state) card.state.open() }

    // The period selector opens over the window this card is in.
    PageDialogHost { id: dialogs; page: card }

    HomeMoneyCardTitle {
        objectName: "home-top-sellers-title"
        title: card.state ? card.state.title : "What earns the most"
        trailing: HomePeriodPill {
            label: card.state ? card.state.periodLabel : ""
            tapAction: function() { if (card.state) card.state.changePeriod(dialogs) }
        }
    }
    HomeUspSkeleton {
        objectName: "home-top-sellers-skeleton"
        visible: card.isWaiting
        implicitHeight: 150
    }
    HomeUspMessage {
        objectName: "home-top-sellers-message"
        visible: card.isFailed || card.status === ScreenState.Empty
        implicitHeight: 150
        message: card.state ? card.state.message : ""
        retryAction: card.isFailed ? function() { card.state.retry() } : null
    }
    Column {
        objectName: "home-top-sellers-rows"
        visible: card.isLoaded
        width: parent.width
        Repeater {
            model: card.isLoaded ? card.state.rows : null
            Column {
                id: rankRow
                required property var model
                required property int index
                width: parent ? parent.width : 0
                HomeMoneyDivider { visible: rankRow.index > 0; indent: 48 }
                HomeMoneyRow {
                    objectName: "home-top-seller-" + rankRow.index
                    padding: 8
                    title: rankRow.model.name
                    subtitle: rankRow.model.share
                    value: rankRow.model.amount
                    tapAction: function() { card.state.open() }
                    leading: HomeMoneyChip {
                        id: rankChip
                        readonly property color ground: rankRow.index === 0 ? AppColors.iconBgGreen
                                                                            : AppColors.pillBg
                        color: ground
                        VText {
                            text: String(rankRow.model.rank)
                            font.family: AppTypography.family
                            font.pixelSize: Math.max(1, Math.round(14 * AppTypography.scale))
                            font.weight: Font.Bold
                            color: rankRow.index === 0 ? AppColors.inkOn(AppColors.positiveGreen, rankChip.ground) : AppColors.gstMutedText
                        }
                    }
                }
            }
        }
    }
    VText {
        objectName: "home-top-sellers-basis"
        width: parent.width
        maximumLineCount: 3
        elide: Text.ElideRight
        wrapMode: Text.WordWrap
        text: card.state ? card.state.footnote : ""
        visible: text !== ""
        color: AppColors.gstMutedText
        lineHeight: 1.3
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
    }
}
