import QtQuick
import Velmora
import Velmora.DashboardCards

// The outstanding card's ageing over its state (a HomeOutstandingCardState): the title with the Collect /
// Pay switch, then, 132 high whatever it holds, a placeholder, the failure with "Retry" or a message; or the
// age bar, one row per band and the biggest party. The whole card opens the chosen side's full report.
HomeMoneyCard {
    id: card
    objectName: "home-money-ageing"
    property var state: null
    readonly property int status: state ? state.status : ScreenState.Idle
    readonly property bool isWaiting: status === ScreenState.Idle || status === ScreenState.Loading
    readonly property bool isFailed: status === ScreenState.Failed
    readonly property bool isLoaded: status === ScreenState.Loaded
    readonly property var bands: isLoaded ? state.bands : null
    readonly property var biggest: isLoaded ? state.biggest : ({})
    readonly property bool hasBiggest: biggest && biggest.shown === true
    gap: 10
    tapAction: function() { if (card.state) card.state.openReport(card.state.side) }

    HomeMoneyCardTitle {
        objectName: "home-money-ageing-title"
        title: card.state ? card.state.ageingTitle : "Ageing · money to collect"
        trailing: HomeSidePill {
            side: card.state ? card.state.side : "receivable"
            onSideTapped: function(side) { if (card.state) card.state.swap(side) }
        }
    }
    HomeUspSkeleton {
        objectName: "home-money-ageing-skeleton"
        visible: card.isWaiting
        implicitHeight: 132
    }
    HomeUspMessage {
        objectName: "home-money-ageing-message"
        visible: card.isFailed || card.status === ScreenState.Empty
        implicitHeight: 132
        message: card.state ? card.state.ageingMessage : ""
        retryAction: card.isFailed ? function() { card.state.retry() } : null
    }
    Column {
        objectName: "home-money-ageing-answer"
        visible: card.isLoaded
        width: parent.width
        HomeAgeBar {
            visible: card.isLoaded && card.state.barShown
            bands: card.bands
        }
        Item { width: 1; height: 10; visible: card.bands ? card.bands.count > 0 : false }
        Repeater {
            model: card.bands
            Column {
                id: bandRow
                required property string label
                required property string amount
                required property color colour
                required property bool oldest
                required property int index
                width: parent ? parent.width : 0
                HomeMoneyDivider { visible: bandRow.index > 0; indent: 39 }
                HomeMoneyRow {
                    objectName: "home-money-band-" + bandRow.label
                    padding: 6
                    chevronSize: 16
                    maxTitleLines: 1
                    title: bandRow.label
                    value: bandRow.amount
                    valueFontSize: 13
                    valueColor: bandRow.oldest ? AppColors.dangerFg : undefined
                    // A payable band lists that band's suppliers; a receivable one opens the full report.
                    tapAction: function() {
                        if (card.state.side === "payable") card.state.openBand(bandRow.label)
                        else card.state.openReport(card.state.side)
                    }
                    leading: Rectangle {
                        objectName: "home-money-band-swatch"
                        width: 9
                        height: 9
                        radius: 2
                        color: bandRow.colour
                    }
                }
            }
        }
        Item { width: 1; height: 10; visible: card.hasBiggest }
        Rectangle { width: parent.width; height: 1; color: AppColors.border; visible: card.hasBiggest }
        Item { width: 1; height: 10; visible: card.hasBiggest }
        HomeMoneyRow {
            objectName: "home-money-biggest"
            visible: card.hasBiggest
            padding: 6
            title: card.hasBiggest ? card.biggest.name : ""
            subtitle: card.hasBiggest ? card.biggest.since : ""
            value: card.hasBiggest ? card.biggest.amount : undefined
            tapAction: function() { card.state.openBiggest() }
        }
    }
    Row {
        objectName: "home-money-ageing-footer"
        spacing: 4
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Full report"
            color: AppColors.brand
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(13 * AppTypography.scale))
            font.weight: Font.DemiBold
        }
        SvgIconView {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            svg: DashKit.icon("chevronRight", AppColors.brand)
        }
    }
}
