import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// One extra charge or deduction of an invoice: its ledger, the side and GST-base chips and the amount.
Rectangle {
    id: charge
    required property WizardTaxesStepState taxes
    readonly property real s: AppTypography.scale
    required property string chargeKey
    required property int position
    required property string ledgerText
    required property bool ledgerMuted
    required property string sideText
    required property string gstText
    required property bool inGstBase
    required property string amountText
    required property bool bad
    objectName: "charge-card-" + position
    implicitHeight: chargeColumn.implicitHeight + 20
    radius: 10
    color: bad ? AppColors.dangerBg : AppColors.pillBg
    border.width: bad ? 1 : 0
    border.color: AppColors.dangerFg
    Column {
        id: chargeColumn
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 8
        Item {
            width: parent.width
            height: Math.max(ledgerButton.implicitHeight, removeLink.implicitHeight)
            VButton {
                id: ledgerButton
                objectName: "charge-ledger-" + charge.position
                role: VButton.Text
                look: MobileLooks.bare
                anchors.left: parent.left
                anchors.right: removeLink.left
                anchors.verticalCenter: parent.verticalCenter
                text: charge.ledgerText
                font: Qt.font({ family: AppTypography.family, pixelSize: 14 * charge.s, weight: charge.ledgerMuted ? Font.Normal : Font.Bold })
                color: charge.ledgerMuted ? AppColors.textSecondary : AppColors.textPrimary
                onTapped: charge.taxes.pickChargeLedger(charge.position)
            }
            VButton {
                id: removeLink
                objectName: "charge-remove-" + charge.position
                role: VButton.Text
                look: MobileLooks.link
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "✕"
                accessibleName: "Remove charge"
                onTapped: charge.taxes.removeCharge(charge.position)
            }
        }
        Flow {
            width: parent.width
            spacing: 8
            VButton {
                objectName: "charge-side-" + charge.position
                role: VButton.Chip
                look: MobileLooks.chip
                text: charge.sideText
                onTapped: charge.taxes.flipChargeSide(charge.position)
            }
            VButton {
                objectName: "charge-gst-" + charge.position
                role: VButton.Chip
                look: MobileLooks.chip
                text: charge.gstText
                fill: charge.inGstBase ? AppColors.successBg : AppColors.surface
                color: charge.inGstBase ? AppColors.successFg : AppColors.textSecondary
                onTapped: charge.taxes.flipChargeGst(charge.position)
            }
            Rectangle {
                objectName: "charge:" + charge.position + ":amount"
                width: Math.round(120 * charge.s)
                height: Math.max(36, amountInput.implicitHeight + 14)
                radius: 8
                color: AppColors.surface
                border.width: 1
                border.color: charge.bad ? AppColors.dangerFg : AppColors.divider
                TextInput {
                    id: amountInput
                    objectName: "charge-amount-" + charge.position
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: TextInput.AlignRight
                    text: charge.amountText
                    color: AppColors.textPrimary
                    font.pixelSize: 15 * charge.s
                    font.bold: true
                    inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                    property bool filtering: false
                    onTextChanged: {
                        if (!activeFocus || filtering)
                            return
                        const kept = charge.taxes.numericText(text)
                        if (kept !== text) {
                            // Edited, not assigned: an assignment would cut the box off from its charge.
                            filtering = true
                            remove(0, length)
                            insert(0, kept)
                            filtering = false
                            cursorPosition = length
                        }
                        charge.taxes.setChargeAmount(charge.position, text)
                    }
                    VText {
                        anchors.right: parent.right
                        visible: amountInput.length === 0
                        text: "0.00"
                        font: amountInput.font
                        color: AppColors.mutedText
                    }
                }
            }
        }
    }
}
