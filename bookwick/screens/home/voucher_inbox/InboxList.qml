pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.VoucherInbox

// The list of phone vouchers in a rounded card, rows built as they come into view; or why it is empty.
Rectangle {
    id: card
    property var screenState
    readonly property real s: AppTypography.scale
    radius: 14
    color: AppColors.surface
    border.width: 1
    border.color: AppColors.divider
    clip: true

    Column {
        objectName: "inboxListEmpty"
        visible: card.screenState.listEmpty
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        spacing: 10
        DIconChip { anchors.horizontalCenter: parent.horizontalCenter; icon: "inbox"; background: AppColors.infoBg; iconColor: AppColors.infoFg }
        VText {
            objectName: "inboxListEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.screenState.emptyTitle
            font.pixelSize: 15 * card.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            objectName: "inboxListEmptyText"
            visible: text !== ""
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: card.screenState.emptyText
            font.pixelSize: 12.5 * card.s
            color: AppColors.textSecondary
        }
    }

    ListView {
        id: view
        objectName: "inboxList"
        anchors.fill: parent
        anchors.margins: 1
        visible: !card.screenState.listEmpty
        model: card.screenState.rows
        clip: true
        reuseItems: true
        ScrollIndicator.vertical: ScrollIndicator {}
        delegate: VButton {
            id: row
            required property string remoteId
            required property string party
            required property string line2
            required property string amount
            required property string statusLabel
            required property color dot
            required property color ink
            required property bool selected
            required property bool spinning
            objectName: "inbox-row-" + remoteId
            role: VButton.Secondary
            look: InboxLooks.row
            width: view.width
            height: Math.max(60, texts.implicitHeight + 20)
            fill: row.selected ? AppColors.infoBg : "transparent"
            hoverFill: row.selected ? AppColors.infoBg : AppColors.background
            accessibleName: party
            onTapped: {
                if (card.screenState.wide) card.screenState.select(remoteId)
                else card.screenState.openSheet(remoteId)
            }
            Rectangle { visible: row.selected; width: 3; height: parent.height; color: AppColors.brand }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
            Item {
                anchors.fill: parent
                Rectangle {
                    id: dotMark
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9; height: 9; radius: 4.5
                    color: row.dot
                }
                Column {
                    id: texts
                    anchors.left: dotMark.right
                    anchors.leftMargin: 12
                    anchors.right: figures.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    VText { width: parent.width; elide: Text.ElideRight; text: row.party; font.pixelSize: 13.5 * card.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                    VText { width: parent.width; elide: Text.ElideRight; text: row.line2; font.pixelSize: 12 * card.s; color: AppColors.textSecondary }
                }
                Column {
                    id: figures
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    VText { anchors.right: parent.right; text: row.amount; font.pixelSize: 13.5 * card.s; font.weight: Font.DemiBold; color: AppColors.textPrimary }
                    VText { objectName: "inbox-row-status-" + row.remoteId; visible: !row.spinning; anchors.right: parent.right; text: row.statusLabel; font.pixelSize: 11.5 * card.s; color: row.ink }
                    BusyIndicator { objectName: "inbox-row-spinner-" + row.remoteId; visible: row.spinning; running: row.spinning; anchors.right: parent.right; width: 16; height: 16 }
                }
            }
        }
    }
}
