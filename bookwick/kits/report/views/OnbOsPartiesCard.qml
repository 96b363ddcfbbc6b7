pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// Who owes the most (or whom the firm owes the most): the order switch, the ranked rows five at a time
// with their links, and the closing line.
OnbOsTile {
    id: root
    objectName: "onb-os-parties"
    property OnbOsParties parties
    Item {
        width: parent.width
        height: Math.max(kicker.height, orderSwitch.height)
        OnbOsKicker {
            id: kicker
            width: parent.width - (orderSwitch.visible ? orderSwitch.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            heading: root.parties ? root.parties.kicker : ""
        }
        OnbOsSwitch {
            id: orderSwitch
            objectName: "onb-os-parties-order"
            visible: root.parties && root.parties.switchShown
            width: 170
            anchors.right: parent.right
            options: [0, 1]
            labelOf: function (o) { return o === 1 ? "Oldest" : "Biggest" }
            selected: root.parties ? root.parties.sort : 0
            onPicked: (o) => root.parties.chooseSort(o)
        }
    }
    Column {
        width: parent.width
        visible: root.parties && root.parties.emptyLine !== ""
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        StyledText {
            objectName: "onb-os-parties-empty"
            topPadding: 10
            width: parent.width
            wrapMode: Text.Wrap
            text: root.parties ? root.parties.emptyLine : ""
            font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
            color: AppColors.muted
        }
    }
    Column {
        width: parent.width
        Repeater {
            model: root.parties ? root.parties.rows : null
            OnbOsRankRow {
                required property var model
                objectName: model.rowKey
                width: parent.width
                index: model.rank
                name: model.name
                amount: model.amount
                family: root.parties.family
                openable: model.openable
                onOpen: root.parties.openParty(model.rank)
            }
        }
    }
    Column {
        width: parent.width
        spacing: 8
        visible: root.parties && root.parties.emptyLine === ""
        Rectangle { width: parent.width; height: 1; color: AppColors.border }
        Flow {
            width: parent.width
            spacing: 12
            visible: root.parties && root.parties.showingLine !== ""
            StyledText {
                objectName: "onb-os-parties-showing"
                text: root.parties ? root.parties.showingLine : ""
                font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
                color: AppColors.muted
            }
            OnbOsLink {
                objectName: "onb-os-parties-less"
                visible: root.parties && root.parties.showLess
                text: "Show less"
                onActivated: root.parties.collapse()
            }
            OnbOsLink {
                objectName: "onb-os-parties-more"
                visible: root.parties && root.parties.revealLabel !== ""
                text: root.parties ? root.parties.revealLabel : ""
                onActivated: root.parties.revealMore()
            }
        }
        StyledText {
            objectName: "onb-os-parties-concentration"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.parties ? root.parties.concentration : ""
            font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
            color: AppColors.muted
        }
    }
}
