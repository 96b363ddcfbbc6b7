import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The invoice's Taxes & charges step over its state: the supply card, the GST breakup, the charge lines and
// the Tally ledgers with the round-off switch.
Column {
    id: step
    required property WizardTaxesStepState taxes
    readonly property real s: AppTypography.scale
    spacing: 14

    Rectangle {
        objectName: "supplyCard"
        width: parent.width
        implicitHeight: supplyColumn.implicitHeight + 24
        radius: 14
        color: AppColors.warningBg
        VText {
            id: pin
            x: 12
            y: 12
            text: "⌖"
            font.pixelSize: 16 * step.s
            color: AppColors.textPrimary
        }
        Column {
            id: supplyColumn
            anchors.left: pin.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.rightMargin: 12
            y: 12
            spacing: 2
            VText {
                objectName: "supplyTitle"
                width: parent.width
                wrapMode: Text.Wrap
                text: step.taxes.supplyTitle
                font.pixelSize: 14 * step.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            VText {
                objectName: "supplyRoute"
                width: parent.width
                wrapMode: Text.Wrap
                text: step.taxes.supplyRoute
                font.pixelSize: 13 * step.s
                color: AppColors.textPrimary
            }
        }
    }

    WizardCard {
        objectName: "gstBreakup"
        width: parent.width
        VText {
            text: "GST breakup"
            font.pixelSize: 15 * step.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            objectName: "noBuckets"
            visible: step.taxes.noBuckets
            width: parent.width
            wrapMode: Text.Wrap
            text: "No taxable value yet — add items on the previous step."
            font.pixelSize: 13 * step.s
            color: AppColors.textSecondary
        }
        Repeater {
            model: step.taxes.buckets
            delegate: Row {
                id: bucket
                required property int index
                required property string rate
                required property string taxable
                required property string tax
                objectName: "bucket-" + index
                width: parent.width
                VText {
                    objectName: "bucket-rate-" + bucket.index
                    width: parent.width * 0.24
                    text: bucket.rate
                    font.pixelSize: 13 * step.s
                    font.weight: Font.DemiBold
                    color: AppColors.textPrimary
                }
                VText {
                    width: parent.width * 0.38
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    text: bucket.taxable
                    font.pixelSize: 13 * step.s
                    color: AppColors.textSecondary
                }
                VText {
                    width: parent.width * 0.38
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideLeft
                    text: bucket.tax
                    font.pixelSize: 13 * step.s
                    color: AppColors.textPrimary
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.divider }
        WizardTotalRow { objectName: "taxableTotal"; width: parent.width; label: "Taxable value"; value: step.taxes.taxableText }
        WizardTotalRow { objectName: "gstTotal"; width: parent.width; label: step.taxes.gstLabel; value: step.taxes.gstText }
        WizardTotalRow { objectName: "invoiceTotal"; width: parent.width; label: "Invoice total"; value: step.taxes.totalText; strong: true }
    }

    WizardCard {
        width: parent.width
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Additional charges & deductions"
            font.pixelSize: 15 * step.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Freight, insurance, discount, TDS withheld"
            font.pixelSize: 12 * step.s
            color: AppColors.textSecondary
        }
        Repeater {
            model: step.taxes.charges
            delegate: Rectangle {
                id: charge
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
                width: parent.width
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
                        Button {
                            id: ledgerButton
                            objectName: "charge-ledger-" + charge.position
                            anchors.left: parent.left
                            anchors.right: removeLink.left
                            anchors.verticalCenter: parent.verticalCenter
                            padding: 4
                            focusPolicy: Qt.StrongFocus
                            onClicked: step.taxes.pickChargeLedger(charge.position)
                            contentItem: VText {
                                text: charge.ledgerText
                                elide: Text.ElideRight
                                font.pixelSize: 14 * step.s
                                font.bold: !charge.ledgerMuted
                                color: charge.ledgerMuted ? AppColors.textSecondary : AppColors.textPrimary
                            }
                            background: Rectangle {
                                color: "transparent"
                                VFocusRing { control: ledgerButton }
                            }
                        }
                        WizardLink {
                            id: removeLink
                            objectName: "charge-remove-" + charge.position
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: "✕"
                            Accessible.name: "Remove charge"
                            onClicked: step.taxes.removeCharge(charge.position)
                        }
                    }
                    Flow {
                        width: parent.width
                        spacing: 8
                        WizardChip {
                            objectName: "charge-side-" + charge.position
                            text: charge.sideText
                            onClicked: step.taxes.flipChargeSide(charge.position)
                        }
                        WizardChip {
                            objectName: "charge-gst-" + charge.position
                            text: charge.gstText
                            fill: charge.inGstBase ? AppColors.successBg : AppColors.surface
                            ink: charge.inGstBase ? AppColors.successFg : AppColors.textSecondary
                            onClicked: step.taxes.flipChargeGst(charge.position)
                        }
                        Rectangle {
                            objectName: "charge:" + charge.position + ":amount"
                            width: Math.round(120 * step.s)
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
                                font.pixelSize: 15 * step.s
                                font.bold: true
                                inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                                onTextChanged: {
                                    if (!activeFocus)
                                        return
                                    const kept = step.taxes.numericText(text)
                                    if (kept !== text) {
                                        text = kept
                                        cursorPosition = text.length
                                        return
                                    }
                                    step.taxes.setChargeAmount(charge.position, text)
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
        }
        WizardOutlineButton {
            objectName: "addCharge"
            width: parent.width
            text: "+  Add charge"
            onClicked: step.taxes.addChargeLine()
        }
    }

    WizardCard {
        width: parent.width
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Tally ledgers this voucher will hit"
            font.pixelSize: 15 * step.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        Repeater {
            model: step.taxes.ledgerFields
            delegate: WizardPickerField {
                required property var model
                objectName: model.fieldKey
                width: parent.width
                label: model.label
                value: model.value
                muted: model.muted
                bad: model.bad
                icon: "⌕"
                onTapped: step.taxes.pickLedger(model.fieldKey)
            }
        }
        Item {
            width: parent.width
            height: Math.max(roundSwitch.implicitHeight, roundDelta.implicitHeight)
            WizardCheckRow {
                id: roundSwitch
                objectName: "roundOffSwitch"
                anchors.left: parent.left
                anchors.right: roundDelta.left
                anchors.rightMargin: 8
                text: "Round off to nearest rupee"
                ticked: step.taxes.applyRoundOff
                onFlipRequested: step.taxes.setApplyRoundOff(!step.taxes.applyRoundOff)
            }
            VText {
                id: roundDelta
                objectName: "roundOffDelta"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: step.taxes.roundOffText
                font.pixelSize: 14 * step.s
                color: AppColors.textPrimary
            }
        }
    }
}
