pragma ComponentBehavior: Bound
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
            delegate: WizardChargeCard {
                taxes: step.taxes
                width: parent.width
            }
        }
        VButton {
            role: VButton.Secondary
            look: MobileLooks.outline
            objectName: "addCharge"
            width: parent.width
            text: "+  Add charge"
            onTapped: step.taxes.addChargeLine()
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
                label: "Round off to nearest rupee"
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
