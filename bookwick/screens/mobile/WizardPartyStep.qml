pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The invoice's Party & billing step over its state: the party picker and card, the buyer fields, the place
// of supply, the registration type, the bill-wise reference and the ship-to fields.
Column {
    id: step
    required property WizardPartyStepState party
    readonly property real s: AppTypography.scale
    spacing: 14

    WizardCard {
        width: parent.width
        WizardPickerField {
            objectName: "party"
            width: parent.width
            label: step.party.pickerLabel
            value: step.party.partyText
            muted: !step.party.hasParty
            bad: step.party.partyBad
            icon: "⌕"
            onTapped: step.party.pickParty()
        }
    }

    WizardCard {
        objectName: "partyCard"
        visible: step.party.hasParty
        width: parent.width
        Flow {
            width: parent.width
            spacing: 8
            VText {
                objectName: "partyName"
                width: Math.min(implicitWidth, parent.width)
                text: step.party.partyText
                elide: Text.ElideRight
                font.pixelSize: 16 * step.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
            Rectangle {
                objectName: "partyBillWiseBadge"
                visible: step.party.billWise
                width: badgeText.implicitWidth + 14
                height: badgeText.implicitHeight + 6
                radius: 6
                color: AppColors.successBg
                VText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: "BILL-WISE"
                    font.pixelSize: 11 * step.s
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: AppColors.successFg
                }
            }
        }
        Repeater {
            model: [["GSTIN", step.party.gstinText, "partyGstin"], ["State", step.party.stateText, "partyState"],
                    ["Ledger group", step.party.groupText, "partyGroup"]]
            delegate: Item {
                id: itemDelegate
                required property var modelData
                width: parent.width
                height: Math.max(metaLabel.implicitHeight, metaValue.implicitHeight)
                VText {
                    id: metaLabel
                    width: parent.width * 0.35
                    text: itemDelegate.modelData[0]
                    font.pixelSize: 13 * step.s
                    color: AppColors.textSecondary
                }
                VText {
                    id: metaValue
                    objectName: itemDelegate.modelData[2]
                    anchors.left: metaLabel.right
                    anchors.right: parent.right
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.Wrap
                    text: itemDelegate.modelData[1]
                    font.pixelSize: 13 * step.s
                    font.family: itemDelegate.modelData[0] === "GSTIN" ? "monospace" : Application.font.family
                    color: AppColors.textPrimary
                }
            }
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "GSTIN, state and address come from the ledger master"
            font.pixelSize: 12 * step.s
            color: AppColors.textSecondary
        }
    }

    WizardCard {
        width: parent.width
        WizardTextField {
            objectName: "buyerName"
            width: parent.width
            label: "Buyer name (prints on invoice)"
            text: step.party.buyerName
            onEdited: function(text) { step.party.buyerName = text }
        }
        WizardTextField {
            objectName: "buyerAddress"
            width: parent.width
            label: "Buyer address"
            lines: 2
            text: step.party.buyerAddress
            onEdited: function(text) { step.party.buyerAddress = text }
        }
        WizardPickerField {
            objectName: "placeOfSupply"
            width: parent.width
            label: "Place of supply"
            value: step.party.placeText
            muted: step.party.placeMuted
            onTapped: step.party.pickPlace()
        }
        WizardPickerField {
            objectName: "gstRegistrationType"
            width: parent.width
            label: "GST registration type"
            value: step.party.registrationType
            onTapped: step.party.pickRegistration()
        }
    }

    WizardCard {
        objectName: "billWiseCard"
        width: parent.width
        Row {
            spacing: 8
            VText { text: "🧾"; font.pixelSize: 15 * step.s; color: AppColors.textSecondary }
            VText {
                text: "Bill-wise reference"
                font.pixelSize: 15 * step.s
                font.weight: Font.DemiBold
                color: AppColors.textPrimary
            }
        }
        VText {
            objectName: "billWiseLine"
            width: parent.width
            wrapMode: Text.Wrap
            text: step.party.billWiseLine
            font.pixelSize: 13 * step.s
            color: step.party.billWise ? AppColors.warningInk : AppColors.textSecondary
        }
        Flow {
            width: parent.width
            spacing: 8
            Repeater {
                model: step.party.billTypes
                delegate: VButton {
                    required property string modelData
                    required property int index
                    objectName: "billType-" + index
                    role: VButton.Chip
                    look: (step.party.billType === modelData) ? MobileLooks.chipChosen : MobileLooks.chip
                    text: modelData
                    onTapped: step.party.setBillType(modelData)
                }
            }
        }
        WizardTextField {
            objectName: "billName"
            width: parent.width
            label: "Reference name"
            bad: step.party.billNameBad
            text: step.party.billName
            onEdited: function(text) { step.party.billName = text }
        }
    }

    WizardCard {
        width: parent.width
        WizardCheckRow {
            objectName: "shipSame"
            width: parent.width
            label: "Ship to the same address as billing"
            ticked: step.party.shipSame
            onFlipRequested: step.party.setShipSame(!step.party.shipSame)
        }
        WizardTextField {
            objectName: "consigneeName"
            visible: !step.party.shipSame
            width: parent.width
            label: "Consignee name"
            text: step.party.consigneeName
            onEdited: function(text) { step.party.consigneeName = text }
        }
        WizardTextField {
            objectName: "consigneeAddress"
            visible: !step.party.shipSame
            width: parent.width
            label: "Consignee address"
            lines: 2
            text: step.party.consigneeAddress
            onEdited: function(text) { step.party.consigneeAddress = text }
        }
        WizardTextField {
            objectName: "consigneeGstin"
            visible: !step.party.shipSame
            width: parent.width
            label: "Consignee GSTIN"
            text: step.party.consigneeGstin
            onEdited: function(text) { step.party.consigneeGstin = text }
        }
    }
}
