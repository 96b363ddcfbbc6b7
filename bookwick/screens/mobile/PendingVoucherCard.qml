pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Mobile

// One queued voucher: the status icon, the amount and date, the badge; the narration, the line counts and
// the status's own lines; Cancel while no PC has taken it. Reads the card roles of the pending list.
WizardCard {
    id: card
    required property var model
    objectName: "pendingCard_" + model.remoteId
    property real textScale: 1
    property var owner: null  // the list's state, which gives each tone its colour
    signal cancelTapped(string remoteId)
    // The tone's colour, following the theme.
    readonly property color tint: { AppColors.background; return owner ? owner.toneColor(model.tone) : AppColors.textSecondary }
    padding: 14

    Item {
        width: parent.width
        height: Math.max(iconBox.height, figures.height, badge.height)
        Rectangle {
            id: iconBox
            width: 36
            height: 36
            radius: 9
            color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.14)
            WsIcon { anchors.centerIn: parent; name: card.model.icon; size: 20; color: card.tint }
        }
        Column {
            id: figures
            x: iconBox.width + 10
            width: parent.width - x - badge.width - 10
            spacing: 2
            VText {
                objectName: "pendingAmount"
                width: parent.width
                visible: text.length > 0
                text: card.model.amountText
                elide: Text.ElideRight
                font.pixelSize: 19 * card.textScale
                font.weight: Font.Black
                color: AppColors.textPrimary
            }
            VText {
                objectName: "pendingDate"
                width: parent.width
                visible: text.length > 0
                text: card.model.dateText
                font.pixelSize: 12 * card.textScale
                color: AppColors.textSecondary
            }
        }
        Rectangle {
            id: badge
            objectName: "pendingBadge"
            anchors.right: parent.right
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 6
            radius: height / 2
            color: Qt.rgba(card.tint.r, card.tint.g, card.tint.b, 0.12)
            border.width: 1
            border.color: card.tint
            VText {
                id: badgeText
                objectName: "pendingBadgeText"
                anchors.centerIn: parent
                text: card.model.badge
                font.pixelSize: 11 * card.textScale
                font.weight: Font.Black
                font.capitalization: Font.AllUppercase
                color: card.tint
            }
        }
    }
    VText {
        objectName: "pendingNarration"
        width: parent.width
        visible: text.length > 0
        text: card.model.narration
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 13.5 * card.textScale
        color: AppColors.textBody
    }
    VText {
        objectName: "pendingCounts"
        width: parent.width
        visible: text.length > 0
        text: card.model.countsText
        font.pixelSize: 12 * card.textScale
        color: AppColors.textSecondary
    }
    VText {
        objectName: "pendingUnreadable"
        width: parent.width
        visible: text.length > 0
        text: card.model.unreadableText
        wrapMode: Text.Wrap
        font.pixelSize: 13 * card.textScale
        color: AppColors.textSecondary
    }
    Rectangle {
        objectName: "pendingTallyId"
        visible: card.model.tallyIdText.length > 0
        width: parent.width
        height: tallyText.implicitHeight + 14
        radius: 8
        color: AppColors.successBg
        VText {
            id: tallyText
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            text: card.model.tallyIdText
            wrapMode: Text.Wrap
            font.pixelSize: 12.5 * card.textScale
            color: AppColors.successFg
        }
    }
    Rectangle {
        objectName: "pendingFailure"
        visible: card.model.failureText.length > 0
        width: parent.width
        height: failColumn.implicitHeight + 14
        radius: 8
        color: AppColors.dangerBg
        border.width: 1
        border.color: AppColors.dangerFg
        Column {
            id: failColumn
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VText {
                id: failText
                width: parent.width
                text: card.model.failureText
                wrapMode: Text.Wrap
                font.pixelSize: 12.5 * card.textScale
                color: AppColors.dangerFg
            }
            VText {
                objectName: "pendingFailureDetail"
                visible: text.length > 0
                width: parent.width
                text: card.model.failureDetail
                wrapMode: Text.Wrap
                font.pixelSize: 12 * card.textScale
                color: AppColors.dangerFg
            }
        }
    }
    VText {
        objectName: "pendingHeldLine"
        width: parent.width
        visible: text.length > 0
        text: card.model.heldText
        wrapMode: Text.Wrap
        font.pixelSize: 12 * card.textScale
        color: AppColors.textSecondary
    }
    Item {
        visible: card.model.canCancel
        width: parent.width
        height: cancelLink.height
        VButton {
            id: cancelLink
            objectName: "pendingCancel"
            role: VButton.Text
            look: MobileLooks.dangerLink
            anchors.right: parent.right
            text: "✕  Cancel"
            onTapped: card.cancelTapped(card.model.remoteId)
        }
    }
}
