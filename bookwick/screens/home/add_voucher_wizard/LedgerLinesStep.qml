pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.AddVoucherWizard

// The debit and credit lines of a voucher that is not an invoice, one card per line.
Column {
    id: linesStep
    objectName: "wizardLedgerLines"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    spacing: 12

    Repeater {
        model: linesStep.wizard.entryCards
        delegate: Rectangle {
            id: entry
            objectName: "wizardEntryCard"
            required property int index
            required property bool debit
            required property string tag
            required property string lineText
            required property string flipText
            required property bool removable
            required property string ledgerText
            required property bool ledgerMuted
            required property string amountText
            required property bool billWise
            required property string billType
            required property string billName
            required property bool ledgerBad
            required property bool amountBad
            required property bool billBad
            readonly property real unit: (width - 32 - 3 * 12) / 5
            width: linesStep.width
            height: content.implicitHeight + 28
            radius: 10
            color: AppColors.surface
            border.color: AppColors.line

            Column {
                id: content
                x: 16
                y: 14
                width: parent.width - 32
                spacing: 10
                Item {
                    width: parent.width
                    height: Math.max(tagBox.height, flip.implicitHeight)
                    Row {
                        spacing: 10
                        Rectangle {
                            id: tagBox
                            objectName: "wizardEntryTag"
                            property string text: entry.tag
                            radius: 4
                            width: tagText.implicitWidth + 12
                            height: tagText.implicitHeight + 4
                            color: entry.debit ? AppColors.infoBg : AppColors.successBg
                            VText {
                                id: tagText
                                anchors.centerIn: parent
                                text: entry.tag
                                color: entry.debit ? AppColors.infoFg : AppColors.successFg
                                font.pixelSize: 10 * linesStep.s
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.6
                            }
                        }
                        VText { text: entry.lineText; color: AppColors.textSecondary; font.pixelSize: 12 * linesStep.s }
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 14
                        VText {
                            id: flip
                            objectName: "wizardEntryFlip"
                            text: entry.flipText
                            color: AppColors.infoFg
                            font.pixelSize: 12 * linesStep.s
                            TapHandler { onTapped: linesStep.wizard.flipEntry(entry.index) }
                        }
                        VText {
                            objectName: "wizardEntryRemove"
                            visible: entry.removable
                            text: "Remove"
                            color: AppColors.dangerFg
                            font.pixelSize: 12 * linesStep.s
                            TapHandler { onTapped: linesStep.wizard.removeEntry(entry.index) }
                        }
                    }
                }
                Row {
                    spacing: 12
                    WizardPickerField {
                        objectName: "wizardEntryLedger"
                        width: entry.unit * 2 + 12
                        label: "Ledger"
                        value: entry.ledgerText
                        muted: entry.ledgerMuted
                        icon: "\u2315"
                        flagged: entry.ledgerBad
                        onTapped: linesStep.wizard.pickEntryLedger(entry.index)
                    }
                    WizardTextField {
                        objectName: "wizardEntryAmount"
                        width: entry.unit
                        label: "Amount"
                        text: entry.amountText
                        numeric: true
                        filter: function(t) { return linesStep.wizard.numericFilter(t) }
                        flagged: entry.amountBad
                        onEdited: function(t) { linesStep.wizard.setEntryAmount(entry.index, t) }
                    }
                    WizardPickerField {
                        objectName: "wizardEntryBillType"
                        visible: entry.billWise
                        width: entry.unit
                        label: "Bill type"
                        value: entry.billType
                        onTapped: linesStep.wizard.pickEntryBillType(entry.index)
                    }
                    WizardTextField {
                        objectName: "wizardEntryBillName"
                        visible: entry.billWise
                        width: entry.unit
                        label: "Bill reference name"
                        text: entry.billName
                        hint: "Reference name"
                        flagged: entry.billBad
                        onEdited: function(t) { linesStep.wizard.setEntryBillName(entry.index, t) }
                    }
                }
            }
        }
    }

    Row {
        spacing: 10
        VButton { objectName: "wizardAddDebit"; role: VButton.Secondary; look: WizardLooks.bordered; text: "+ Add debit line"; onTapped: linesStep.wizard.addEntry(true) }
        VButton { objectName: "wizardAddCredit"; role: VButton.Secondary; look: WizardLooks.bordered; text: "+ Add credit line"; onTapped: linesStep.wizard.addEntry(false) }
    }

    Rectangle {
        width: parent.width
        height: note.implicitHeight + 20
        radius: 8
        color: AppColors.pillBg
        Row {
            x: 10
            y: 10
            spacing: 8
            VText { text: "\u24D8"; color: AppColors.textSecondary; font.pixelSize: 12 * linesStep.s }
            VText {
                id: note
                width: linesStep.width - 48
                wrapMode: Text.Wrap
                lineHeight: 1.5
                text: "Debit total must equal credit total before you can continue. Bill-wise ledgers get one reference allocated for the full line amount."
                color: AppColors.textSecondary
                font.pixelSize: 12 * linesStep.s
            }
        }
    }
}
