pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// The ledgers and stock items the queued vouchers ask Tally to create, one card per voucher, with what
// became of each and a "Create now" for a voucher whose masters are not all made.
Item {
    id: section
    // A list model, one row a voucher: remoteId, title, status, button, creating, buttonLabel, buttonEnabled,
    // masters (each a map).
    property var cards: null
    readonly property int cardCount: cards ? cards.count : 0
    signal create(string remoteId)
    readonly property real s: AppTypography.scale

    Rectangle {
        objectName: "new-masters-empty"
        visible: section.cardCount === 0
        width: parent.width
        height: emptyText.implicitHeight + 32
        radius: 16
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
        VText {
            id: emptyText
            x: 16; y: 16
            width: parent.width - 32
            wrapMode: Text.Wrap
            text: "No new ledgers or stock items asked for. When a bill on the phone asks for one, it appears here, and is made in Tally just before that bill is written."
            font.pixelSize: 13 * section.s
            color: AppColors.textSecondary
        }
    }

    ListView {
        id: list
        objectName: "new-masters-list"
        visible: section.cardCount > 0
        anchors.fill: parent
        spacing: 12
        clip: true
        model: section.cards
        ScrollIndicator.vertical: ScrollIndicator {}
        delegate: Rectangle {
            id: card
            required property var model
            readonly property var cardRow: model
            objectName: "new-masters-voucher-" + cardRow.remoteId
            width: list.width
            height: cardColumn.implicitHeight
            radius: 16
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider
            clip: true
            Column {
                id: cardColumn
                width: parent.width
                Item {
                    width: parent.width
                    height: headText.implicitHeight + 24
                    Column {
                        id: headText
                        x: 16; y: 12
                        width: parent.width - 32 - (createButton.visible ? createButton.width + 12 : 0)
                        spacing: 3
                        VText { text: "For the bill"; font.pixelSize: 11 * section.s; color: AppColors.textSecondary }
                        VText { width: parent.width; wrapMode: Text.Wrap; text: card.cardRow.title; font.pixelSize: 14 * section.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                        VText { objectName: "new-masters-status-" + card.cardRow.remoteId; text: card.cardRow.status; font.pixelSize: 12 * section.s; color: AppColors.textSecondary }
                    }
                    VButton {
                        id: createButton
                        objectName: "new-masters-create-" + card.cardRow.remoteId
                        role: VButton.Secondary
                        look: DLooks.ghost
                        visible: card.cardRow.button
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "add"
                        text: card.cardRow.buttonLabel
                        busy: card.cardRow.creating
                        enabled: card.cardRow.buttonEnabled
                        onTapped: section.create(card.cardRow.remoteId)
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
                }
                Repeater {
                    model: card.cardRow.masters
                    Item {
                        id: masterRow
                        required property var modelData
                        required property int index
                        objectName: "new-master-" + card.cardRow.remoteId + "-" + modelData.ref
                        width: cardColumn.width
                        height: Math.max(56, info.implicitHeight + 20)
                        Rectangle { visible: masterRow.index > 0; width: parent.width; height: 1; color: AppColors.divider }
                        Rectangle {
                            id: tile
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            width: 32; height: 32; radius: 8
                            color: AppColors.background
                            WsIcon { anchors.centerIn: parent; name: masterRow.modelData.ledger ? "briefcase" : "storage"; size: 16; color: AppColors.textPrimary }
                        }
                        Column {
                            id: info
                            anchors.left: tile.right
                            anchors.leftMargin: 12
                            anchors.right: chip.left
                            anchors.rightMargin: 10
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            VText { text: masterRow.modelData.kicker; font.pixelSize: 11 * section.s; color: AppColors.textSecondary }
                            VText { width: parent.width; wrapMode: Text.Wrap; text: masterRow.modelData.name; font.pixelSize: 13.5 * section.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: masterRow.modelData.facts; font.pixelSize: 12 * section.s; color: AppColors.textSecondary }
                            VText { objectName: "new-master-why-" + masterRow.modelData.ref; visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: masterRow.modelData.why; font.pixelSize: 12 * section.s; color: AppColors.dangerFg }
                        }
                        DPill {
                            id: chip
                            objectName: "new-master-chip-" + masterRow.modelData.ref
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            label: masterRow.modelData.chip
                            background: masterRow.modelData.chipBg
                            foreground: masterRow.modelData.chipInk
                            HoverHandler { id: chipHover }
                            VToolTip { text: masterRow.modelData.tip; visible: chipHover.hovered && text !== ""; delay: 500 }
                        }
                    }
                }
            }
        }
    }
}
