import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.StockSnapshot

// The item snapshot as a scrolling report: the item, the production card on the materials and usage pages,
// the movement card, then the sync notes.
Flickable {
    id: view
    objectName: "stock-snapshot-scroll"
    property var viewState
    property var ctx
    readonly property var colors: viewState.colors
    contentHeight: body.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: body
        x: Math.max(16, (view.width - 760) / 2 + 16)
        y: 8
        width: Math.min(view.width, 760) - 32
        spacing: 12

        StyledText {
            objectName: "stockCompanyName"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            role: "caption"
            context: view.ctx
            text: viewState.heading.companyName || ""
        }
        StyledText {
            objectName: "stockItemName"
            width: parent.width
            wrapMode: Text.Wrap
            role: "title"
            context: view.ctx
            text: viewState.heading.itemName || ""
        }

        StockDetailCard {
            objectName: "stock-production-card"
            visible: viewState.productionShown
            padY: 14
            fill: view.colors.card
            edge: view.colors.border
            StyledText {
                width: parent.width
                wrapMode: Text.Wrap
                role: "deck"; size: 13; weight: 600; tint: view.colors.title
                context: view.ctx
                text: (viewState.production.title || "") + (viewState.production.month ? " · " + viewState.production.month : "")
            }
            StockProductionList {
                list: viewState.production
                colors: view.colors
                ctx: view.ctx
                onOpenVoucher: (guid) => viewState.openVoucher(guid)
            }
            Rectangle {
                objectName: "stock-show-movement"
                width: showText.implicitWidth + 16
                height: showText.implicitHeight + 16
                radius: 9
                color: view.colors.card
                border.width: 1
                border.color: view.colors.border
                StyledText {
                    id: showText
                    anchors.centerIn: parent
                    role: "deck"; size: 11; weight: 700; tint: view.colors.accent
                    context: view.ctx
                    text: viewState.movementShown ? "Hide monthly movement" : "Show monthly movement"
                }
                VTapArea { Accessible.name: showText.text; onTapped: viewState.showMovementToo() }
            }
        }

        StockMovementCard {
            visible: viewState.movementShown
            viewState: view.viewState
            ctx: view.ctx
        }

        StyledText { width: parent.width; role: "caption"; context: view.ctx; text: "Based on synced books." }
        StyledText {
            objectName: "stock-sync-note"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            role: "caption"
            context: view.ctx
            text: viewState.heading.syncNote || ""
        }
    }
}
