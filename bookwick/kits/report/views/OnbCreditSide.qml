import QtQuick
import Velmora
import Velmora.Report

// Advances held: the money customers paid against no invoice, its biggest three holders and how many more.
OnbOsTile {
    id: root
    objectName: "onb-os-advances"
    property OnbOsParties parties
    visible: parties && parties.advancesShown
    Item {
        width: parent.width
        height: Math.max(kicker.height, badge.height)
        OnbOsKicker {
            id: kicker
            width: parent.width - badge.width - 8
            anchors.verticalCenter: parent.verticalCenter
            heading: "Advances held"
        }
        Rectangle {
            id: badge
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 12
            height: badgeText.implicitHeight + 4
            radius: 6
            color: AppColors.warnTint
            StyledText {
                id: badgeText
                anchors.centerIn: parent
                text: "CUSTOMER MONEY"
                font: AppTypography.deck(AppTypography.context, 10, 700, AppColors.warnInk).font
                color: AppColors.warnInk
            }
        }
    }
    Column {
        width: parent.width
        StyledText {
            objectName: "onb-os-advances-amount"
            text: root.parties ? root.parties.advancesAmount : ""
            font: AppTypography.deck(AppTypography.context, 20, 700, AppColors.ink).font
            color: AppColors.ink
        }
        StyledText {
            text: "Received against no invoice"
            font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
            color: AppColors.muted
        }
    }
    Column {
        width: parent.width
        Repeater {
            model: root.parties ? root.parties.advances : null
            Item {
                id: itemDelegate
                required property var model
                objectName: model.rowKey
                width: parent.width
                height: Math.max(40, name.implicitHeight + 16)
                Rectangle { width: parent.width; height: 1; color: AppColors.border }
                OnbLedgerName {
                    id: name
                    width: parent.width - amount.implicitWidth - 12
                    anchors.verticalCenter: parent.verticalCenter
                    name: itemDelegate.model.name
                    maxLines: 2
                }
                StyledText {
                    id: amount
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: itemDelegate.model.amountText
                    font: AppTypography.deck(AppTypography.context, 13, 600, AppColors.ink).font
                    color: AppColors.ink
                }
            }
        }
    }
    StyledText {
        objectName: "onb-os-advances-others"
        visible: text !== ""
        text: root.parties ? root.parties.advancesOthers : ""
        font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
        color: AppColors.muted
    }
}
