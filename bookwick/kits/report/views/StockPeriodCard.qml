import QtQuick
import Velmora
import Velmora.Report

// The period card: the title with its badge, the extras, a divider and the period row ("Usage " and the
// range, "Change"). A tap on the row asks the page to open its period picker (the page's state holds the
// picker and hands back the new period; a dismissed picker changes nothing).
//   title; badge; fromYmd, toYmd; extras (children); softDivider.
StockDetailCard {
    id: card
    property string title
    property string badge
    property string fromYmd
    property string toYmd
    property bool softDivider: false
    default property alias extras: extrasColumn.data
    signal changeRequested()
    spacing: 10
    Item {
        width: parent.width
        implicitHeight: Math.max(titleText.implicitHeight, badgePill.height)
        StyledText {
            id: titleText
            width: parent.width - badgePill.width - 8
            wrapMode: Text.Wrap
            role: "reportName"
            text: card.title
        }
        Rectangle {
            id: badgePill
            visible: card.badge !== ""
            anchors.right: parent.right
            width: visible ? badgeText.implicitWidth + 16 : 0
            height: badgeText.implicitHeight + 6
            radius: height / 2
            color: AppColors.track
            StyledText { id: badgeText; anchors.centerIn: parent; role: "caption"; text: card.badge }
        }
    }
    Column { id: extrasColumn; width: parent.width; spacing: 8 }
    Rectangle { width: parent.width; height: 1; color: StockKit.periodDivider(card.softDivider, AppTypography.context.dark === true) }
    Item {
        objectName: "stockPeriodRow"
        width: parent.width
        implicitHeight: Math.max(36, rangeText.implicitHeight + 8)
        StyledText {
            id: rangeText
            objectName: "stockPeriodRange"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - changeText.width - 12
            wrapMode: Text.Wrap
            role: "caption"
            text: "Usage " + StockKit.periodRange(card.fromYmd, card.toYmd)
        }
        StyledText { id: changeText; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; role: "reportAction"; tint: AppColors.accent; text: "Change" }
        VTapArea { Accessible.name: rangeText.text + ". Change"; onTapped: card.changeRequested() }
    }
}
