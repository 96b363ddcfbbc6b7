pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.AddVoucherWizard

// The invoice's party: the three pickers, the party card, the bill-wise reference and the ship-to block.
Column {
    id: party
    objectName: "wizardPartyStep"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    readonly property real third: (width - 24) / 3
    readonly property real half: (width - 12) / 2
    spacing: 16

    Row {
        spacing: 12
        WizardPickerField {
            objectName: "wizardPartyField"
            width: party.third
            label: party.wizard.partyCaption
            value: party.wizard.partyText
            muted: party.wizard.partyMuted
            icon: "\u2315"
            flagged: Array.from(party.wizard.badKeys).indexOf("party") >= 0
            onTapped: party.wizard.openPartyPicker()
        }
        WizardPickerField {
            objectName: "wizardPlaceField"
            width: party.third
            label: "Place of supply"
            value: party.wizard.placeText
            muted: party.wizard.placeMuted
            onTapped: party.wizard.openPlacePicker()
        }
        WizardPickerField {
            objectName: "wizardRegTypeField"
            width: party.third
            label: "GST registration type"
            value: party.wizard.gstRegType
            onTapped: party.wizard.openRegTypePicker()
        }
    }

    Rectangle {
        objectName: "wizardPartyCard"
        width: party.width
        height: cardColumn.implicitHeight + 28
        radius: 10
        color: AppColors.surface
        border.color: AppColors.line
        Column {
            id: cardColumn
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 12
            Item {
                width: parent.width
                height: titleRow.implicitHeight
                Row {
                    id: titleRow
                    spacing: 8
                    VText {
                        objectName: "wizardPartyTitle"
                        width: Math.min(implicitWidth, cardColumn.width * 0.45)
                        elide: Text.ElideRight
                        text: party.wizard.partyCardTitle
                        font.pixelSize: 14 * party.s
                        font.weight: Font.DemiBold
                    }
                    Badge { objectName: "wizardPartyBillWise"; visible: party.wizard.partyBillWise; text: "BILL-WISE"; fg: AppColors.successFg; bg: AppColors.successBg }
                    Badge { objectName: "wizardPartyRegBadge"; text: party.wizard.partyRegBadge; fg: AppColors.textSecondary; bg: AppColors.pillBg }
                }
                VText {
                    anchors.right: parent.right
                    text: "GSTIN, state and address come from the ledger master"
                    color: AppColors.infoFg
                    font.pixelSize: 11 * party.s
                }
            }
            Row {
                width: parent.width
                Fact { objectName: "wizardPartyGstin"; caption: "GSTIN"; value: party.wizard.partyGstinText; mono: true }
                Fact { objectName: "wizardPartyState"; caption: "STATE"; value: party.wizard.partyStateText }
                Fact { objectName: "wizardPartyGroup"; caption: "LEDGER GROUP"; value: party.wizard.partyGroupText }
            }
            Row {
                spacing: 12
                WizardTextField {
                    objectName: "wizardBuyerName"
                    width: (cardColumn.width - 12) / 2
                    label: "Buyer name (prints on invoice)"
                    text: party.wizard.buyerNameText
                    onEdited: function(t) { party.wizard.buyerNameText = t }
                }
                WizardTextField {
                    objectName: "wizardBuyerAddress"
                    width: (cardColumn.width - 12) / 2
                    label: "Buyer address"
                    lines: 2
                    text: party.wizard.buyerAddressText
                    onEdited: function(t) { party.wizard.buyerAddressText = t }
                }
            }
        }
    }

    Rectangle {
        objectName: "wizardBillWiseCard"
        width: party.width
        height: billColumn.implicitHeight + 28
        radius: 10
        color: AppColors.surface
        border.color: AppColors.line
        Column {
            id: billColumn
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 12
            Item {
                width: parent.width
                height: billTitle.implicitHeight
                VText { id: billTitle; text: "\u2630  Bill-wise reference"; font.pixelSize: 13 * party.s; font.weight: Font.DemiBold }
                VText {
                    objectName: "wizardBillWiseNote"
                    anchors.right: parent.right
                    text: party.wizard.billWiseNote
                    color: party.wizard.partyBillWise ? AppColors.warningFg : AppColors.textSecondary
                    font.pixelSize: 11 * party.s
                }
            }
            Row {
                spacing: 8
                Repeater {
                    model: ["New Ref", "Agst Ref", "On Account", "Advance"]
                    delegate: WizardPill {
                        required property string modelData
                        objectName: "wizardBillTypePill"
                        text: modelData
                        selected: party.wizard.billRefType === modelData
                        onTapped: party.wizard.billRefType = modelData
                    }
                }
            }
            WizardTextField {
                objectName: "wizardBillName"
                width: 320
                label: "Reference name"
                text: party.wizard.billRefNameText
                flagged: Array.from(party.wizard.badKeys).indexOf("billName") >= 0
                onEdited: function(t) { party.wizard.billRefNameText = t }
            }
        }
    }

    Rectangle {
        objectName: "wizardShipToCard"
        width: party.width
        height: shipColumn.implicitHeight + 28
        radius: 10
        color: AppColors.surface
        border.color: AppColors.line
        Column {
            id: shipColumn
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 12
            Item {
                width: parent.width
                height: sameBox.implicitHeight
                WizardCheckBox {
                    id: sameBox
                    objectName: "wizardConsigneeSame"
                    text: "Ship to the same address as billing"
                    checked: party.wizard.consigneeSameAsBuyer
                    onToggled: function(on) { party.wizard.consigneeSameAsBuyer = on }
                }
                VText {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Untick to enter a different consignee"
                    color: AppColors.textSecondary
                    font.pixelSize: 11 * party.s
                }
            }
            Row {
                spacing: 12
                readonly property real cell: (shipColumn.width - 24) / 3
                WizardTextField {
                    objectName: "wizardConsigneeName"
                    width: parent.cell
                    label: "Consignee name"
                    enabled: !party.wizard.consigneeSameAsBuyer
                    text: party.wizard.consigneeNameText
                    onEdited: function(t) { party.wizard.consigneeNameText = t }
                }
                WizardTextField {
                    objectName: "wizardConsigneeAddress"
                    width: parent.cell
                    label: "Consignee address"
                    lines: 2
                    enabled: !party.wizard.consigneeSameAsBuyer
                    text: party.wizard.consigneeAddressText
                    onEdited: function(t) { party.wizard.consigneeAddressText = t }
                }
                WizardTextField {
                    objectName: "wizardConsigneeGstin"
                    width: parent.cell
                    label: "Consignee GSTIN"
                    enabled: !party.wizard.consigneeSameAsBuyer
                    text: party.wizard.consigneeGstinText
                    onEdited: function(t) { party.wizard.consigneeGstinText = t }
                }
            }
        }
    }

    component Badge: Rectangle {
        property string text
        property color fg
        property color bg
        radius: 4
        color: bg
        width: badgeText.implicitWidth + 12
        height: badgeText.implicitHeight + 4
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        VText {
            id: badgeText
            anchors.centerIn: parent
            text: parent.text
            color: parent.fg
            font.pixelSize: 10 * party.s
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
        }
    }

    // A caption over a value, each an equal share of its row.
    component Fact: Column {
        property string caption
        property string value
        property bool mono: false
        width: cardColumn.width / 3
        spacing: 2
        VText {
            text: parent.caption
            color: AppColors.textSecondary
            font.pixelSize: 10 * party.s
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
        }
        VText {
            objectName: "value"
            text: parent.value
            color: AppColors.textPrimary
            lineHeight: 1.4
            font.pixelSize: 12 * party.s
            font.weight: Font.Medium
            font.family: parent.mono ? "JetBrains Mono" : Application.font.family
        }
    }
}
