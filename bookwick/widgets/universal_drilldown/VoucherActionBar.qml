pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The foot of the card: the audit trail on the left; Share, Save PDF, Print and Close on the right.
Rectangle {
    id: bar
    objectName: "voucher-action-bar"
    required property UniversalVoucherModalState viewState
    signal closeRequested()
    readonly property real s: AppTypography.scale
    readonly property real inset: width >= 520 ? 28 : 20
    height: Math.max(trail.implicitHeight, buttons.height) + 22 + 1
    color: AppColors.voucherPaper

    Rectangle { width: parent.width; height: 1; color: AppColors.voucherHairline }
    Item {
        x: bar.inset
        y: 11
        width: bar.width - 2 * bar.inset
        height: parent.height - 23
        Row {
            id: trailRow
            width: parent.width / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VText {
                id: clock
                text: "◷"
                font.pixelSize: 14
                color: AppColors.voucherMuted
                Accessible.ignored: true
            }
            VText {
                id: trail
                objectName: "voucher-audit-trail"
                width: trailRow.width - clock.width - 8
                elide: Text.ElideRight
                text: bar.viewState.auditTrail
                font.pixelSize: 12 * bar.s
                color: AppColors.voucherMuted
            }
        }
        Flow {
            id: buttons
            x: parent.width / 2
            width: parent.width / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            layoutDirection: Qt.RightToLeft
            // Right to left: Close first, then the actions, which the state holds in this order.
            Rectangle {
                objectName: "voucher-close"
                width: closeLabel.implicitWidth + 20
                height: Math.max(32, closeLabel.implicitHeight + 12)
                radius: 8
                color: "transparent"
                VText {
                    id: closeLabel
                    anchors.centerIn: parent
                    text: "Close"
                    font.pixelSize: 13 * bar.s
                    font.weight: Font.DemiBold
                    color: AppColors.voucherInk
                }
                VTapArea { onTapped: bar.closeRequested() }
            }
            Repeater {
                model: bar.viewState.actions
                Rectangle {
                    id: button
                    required property string label
                    required property int kind
                    required property bool filled
                    objectName: "voucher-action-" + kind
                    width: actionLabel.implicitWidth + 24
                    height: Math.max(32, actionLabel.implicitHeight + 12)
                    radius: 8
                    color: filled ? AppColors.brand : AppColors.voucherPaper
                    border.width: filled ? 0 : (tap.activeFocus ? 2 : 1)
                    border.color: tap.activeFocus ? AppColors.brand : AppColors.voucherHairline
                    VText {
                        id: actionLabel
                        anchors.centerIn: parent
                        text: button.label
                        font.pixelSize: 13 * bar.s
                        font.weight: Font.DemiBold
                        color: button.filled ? AppColors.inkOnFill : AppColors.voucherInk
                    }
                    VTapArea {
                        id: tap
                        Accessible.name: button.label
                        onTapped: bar.viewState.runAction(button.kind)
                    }
                }
            }
        }
    }
}
