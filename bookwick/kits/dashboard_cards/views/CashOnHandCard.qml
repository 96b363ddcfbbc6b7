pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// The "Cash position" card over its state (a CashOnHandCardState): money in bank and OD as the headline,
// the last days' strip, cash as per books and the first four bank and OD accounts.
DashCard {
    id: card
    objectName: "cash-on-hand-card"
    property var state: null
    readonly property int status: state ? state.status : ScreenState.Idle
    readonly property bool isWaiting: status === ScreenState.Idle || status === ScreenState.Loading
    readonly property bool isFailed: status === ScreenState.Failed
    readonly property bool isLoaded: status === ScreenState.Loaded
    title: "Cash position"
    badgeText: isLoaded ? state.badge : ""
    footnote: state ? state.footnote : ""
    footerLabel: isLoaded ? "Full cash position" : ""
    footerAction: isLoaded ? function() { card.state.openFull() } : null
    footerGap: 10
    edgeToEdge: isLoaded

    // A positioner, so the hidden states take no room.
    Column {
        width: parent.width
        DashSkeleton { visible: card.isWaiting; width: parent.width; lines: 3 }
        DashMessage {
            objectName: "cash-on-hand-message"
            visible: card.isFailed || card.status === ScreenState.Empty
            width: parent.width
            message: card.state ? card.state.message : ""
            retryAction: card.isFailed ? function() { card.state.retry() } : null
        }
        Column {
            objectName: "cash-on-hand-body"
            visible: card.isLoaded
            width: parent.width
            DashHero {
                objectName: "cash-on-hand-hero"
                x: 20
                width: parent.width - 40
                money: card.state ? card.state.heroValue : ""
                iconSvg: card.state ? card.state.icon("bank", DashKit.cashRowInk(DashKit.RowBank)) : ""
                iconBackground: DashKit.cashRowGround(DashKit.RowBank, DashKit.dark)
                basis: card.state ? card.state.heroCaption : ""
            }
            Item { width: 1; height: 10; visible: skyline.visible }
            CashPositionSkyline {
                id: skyline
                width: parent.width
                days: card.state ? card.state.days : null
                selectedIndex: card.state ? card.state.selectedDay : 0
                selectAction: function(i) { card.state.pickDay(i) }
            }
            Item { width: 1; height: 10; visible: rowsRepeater.count > 0 }
            Rectangle { width: parent.width; height: 1; color: AppColors.divider; visible: rowsRepeater.count > 0 }
            Item { width: 1; height: 10; visible: rowsRepeater.count > 0 }
            Repeater {
                id: rowsRepeater
                model: card.isLoaded ? card.state.rows : null
                Column {
                    id: columnDelegate
                    required property var model
                    readonly property var row: model
                    required property int index
                    width: parent ? parent.width : 0
                    DashListDivider { visible: columnDelegate.index > 0; width: parent.width; indent: 68; space: 10 }
                    MoneyCardRow {
                        objectName: columnDelegate.row.key
                        x: 20
                        width: parent.width - 40
                        readonly property bool red: DashKit.cashRowOwed(columnDelegate.row.kind)
                        name: columnDelegate.row.name
                        value: columnDelegate.row.value
                        note: columnDelegate.row.note
                        noteRed: red
                        iconSvg: card.state.icon(DashKit.cashRowIcon(columnDelegate.row.kind), DashKit.cashRowInk(row.kind))
                        iconBackground: DashKit.cashRowGround(columnDelegate.row.kind, DashKit.dark)
                    }
                }
            }
        }
    }
}
