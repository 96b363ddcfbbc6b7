pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.AddVoucherWizard

// The Tally ledgers an invoice will hit: account, GST and round-off, and whether the total is rounded.
Rectangle {
    id: card
    objectName: "wizardLedgerCard"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    radius: 10
    color: AppColors.surface
    border.color: AppColors.line
    implicitHeight: body.implicitHeight + 32

    Column {
        id: body
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12
        VText {
            text: "Tally ledgers this voucher will hit"
            font.pixelSize: 14 * card.s
            font.weight: Font.DemiBold
        }
        Repeater {
            model: card.wizard.ledgerCardRows
            delegate: WizardPickerField {
                required property var model
                required property int index
                objectName: "wizardLedgerField"
                width: body.width
                label: model.label
                value: model.value
                icon: "\u2315"
                muted: model.muted
                disabled: model.disabled
                flagged: card.wizard.badKeys.indexOf(model.fieldKey) >= 0
                onTapped: card.wizard.pickCardLedger(index)
            }
        }
        Item {
            width: body.width
            height: Math.max(24, roundText.implicitHeight)
            Rectangle {
                id: box
                objectName: "wizardRoundOffBox"
                property bool checked: card.wizard.roundOff
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: 4
                color: checked ? AppColors.brand : AppColors.surface
                border.color: checked ? AppColors.brand : AppColors.line
                VText { anchors.centerIn: parent; visible: box.checked; text: "\u2713"; color: "white"; font.pixelSize: 11 * card.s }
                TapHandler { onTapped: card.wizard.setRoundOff(!box.checked) }
            }
            VText {
                id: roundText
                anchors.left: box.right
                anchors.leftMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: "Round off to nearest rupee"
                font.pixelSize: 13 * card.s
            }
            VText {
                objectName: "wizardRoundOffDelta"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.wizard.roundOffText
                font.pixelSize: 13 * card.s
                font.weight: Font.Medium
            }
        }
    }
}
