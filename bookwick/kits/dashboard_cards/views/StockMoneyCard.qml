import QtQuick
import Velmora
import Velmora.DashboardCards

// The "Stock" card over its state (a StockMoneyCardState): the value at cost on the day, the note when two
// items hold most of it, and the three items of highest value.
DashCard {
    id: card
    objectName: "stock-money-card"
    property var state: null
    readonly property int status: state ? state.status : ScreenState.Idle
    readonly property bool isWaiting: status === ScreenState.Idle || status === ScreenState.Loading
    readonly property bool isFailed: status === ScreenState.Failed
    readonly property bool isLoaded: status === ScreenState.Loaded
    title: "Stock"
    badgeText: isLoaded ? state.badge : ""
    footnote: state ? state.footnote : ""
    footerLabel: isLoaded ? "Stock summary" : ""
    footerAction: isLoaded ? function() { card.state.openSummary() } : null
    footerGap: 8
    edgeToEdge: isLoaded

    // A positioner, so the hidden states take no room.
    Column {
        width: parent.width
        DashSkeleton { visible: card.isWaiting; width: parent.width; lines: 3 }
        DashMessage {
            objectName: "stock-money-message"
            visible: card.isFailed || card.status === ScreenState.Empty
            width: parent.width
            message: card.state ? card.state.message : ""
            retryAction: card.isFailed ? function() { card.state.retry() } : null
        }
        Column {
            objectName: "stock-money-body"
            visible: card.isLoaded
            width: parent.width
            DashHero {
                objectName: "stock-money-hero"
                x: 20
                width: parent.width - 40
                money: card.state && card.state.heroValue !== "NA" ? card.state.heroValue : ""
                notAvailable: card.state ? card.state.heroValue === "NA" : false
                iconSvg: card.state ? card.state.icon("box", AppColors.stockViolet) : ""
                iconBackground: AppColors.iconBgPurple
                basis: card.state ? card.state.heroCaption : ""
            }
            Item { width: 1; height: 4; visible: info.visible }
            VText {
                id: info
                objectName: "stock-money-information"
                visible: card.state && card.state.heroValue === "NA" && card.state.information.length > 0
                x: 20
                width: parent.width - 40
                text: card.state ? card.state.information : ""
                font.pixelSize: 11
                color: AppColors.textSecondary
                wrapMode: Text.WordWrap
            }
            Item { width: 1; height: 10; visible: note.visible }
            DashNote {
                id: note
                objectName: "stock-money-note"
                visible: card.state ? card.state.note.length > 0 : false
                x: 20
                width: parent.width - 40
                text: card.state ? card.state.note : ""
                tone: card.state ? card.state.noteTone : 0
            }
            Item { width: 1; height: 8; visible: rows.count > 0 }
            Repeater {
                id: rows
                model: card.isLoaded ? card.state.rows : null
                Column {
                    id: columnDelegate
                    required property var model
                    readonly property var row: model
                    required property int index
                    width: parent ? parent.width : 0
                    DashListDivider { visible: columnDelegate.index > 0; width: parent.width; indent: 20; space: 8 }
                    MoneyCardRow {
                        objectName: columnDelegate.row.key
                        x: 20
                        width: parent.width - 40
                        name: columnDelegate.row.name
                        value: columnDelegate.row.value
                        note: columnDelegate.row.note
                    }
                }
            }
        }
    }
}
