import QtQuick
import Velmora
import Velmora.AddVoucherWizard

// The first step: voucher type, date, number and reference, with the note on what the type decides.
Column {
    id: basics
    objectName: "wizardBasics"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    // Four fields a row; two when large text would cut the number's hint.
    readonly property int perRow: s > 1.15 ? 2 : 4
    readonly property real cell: (width - (perRow - 1) * 12) / perRow
    spacing: 16

    PromptCard { width: parent.width; wizard: basics.wizard }

    Item {
        width: parent.width
        height: orText.implicitHeight
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: AppColors.line }
        Rectangle {
            anchors.centerIn: parent
            width: orText.implicitWidth + 16
            height: orText.implicitHeight
            color: AppColors.background
            VText { id: orText; anchors.centerIn: parent; text: "or enter it yourself"; color: AppColors.textSecondary; font.pixelSize: 12 * basics.s }
        }
    }

    Flow {
        width: parent.width
        spacing: 12
        WizardPickerField {
            objectName: "wizardTypeField"
            width: basics.cell
            label: "Voucher type"
            value: basics.wizard.voucherTypeText
            flagged: Array.from(basics.wizard.badKeys).indexOf("type") >= 0
            onTapped: basics.wizard.openVoucherTypes()
        }
        WizardPickerField {
            objectName: "wizardDateField"
            width: basics.cell
            label: "Date"
            value: basics.wizard.dateText
            icon: "\u25A6"
            onTapped: basics.wizard.openDatePicker()
        }
        WizardTextField {
            objectName: "wizardVoucherNo"
            width: basics.cell
            label: "Voucher no."
            text: basics.wizard.voucherNoText
            hint: basics.wizard.voucherNoHint
            flagged: Array.from(basics.wizard.badKeys).indexOf("vno") >= 0
            onEdited: function(text) { basics.wizard.voucherNoText = text }
        }
        WizardTextField {
            objectName: "wizardReference"
            width: basics.cell
            label: "Reference / PO no."
            text: basics.wizard.referenceText
            onEdited: function(text) { basics.wizard.referenceText = text }
        }
    }

    Rectangle {
        objectName: "wizardBasicsNote"
        width: parent.width
        height: note.implicitHeight + 20
        radius: 8
        color: AppColors.pillBg
        Row {
            x: 10
            y: 10
            spacing: 8
            VText { text: "\u24D8"; color: AppColors.textSecondary; font.pixelSize: 12 * basics.s }
            VText {
                id: note
                width: basics.width - 48
                wrapMode: Text.Wrap
                lineHeight: 1.5
                text: "Sales and Purchase run the full five steps — party, items, GST, review. Payment, Receipt, Journal and Contra collapse to three: basics, ledger lines, review."
                color: AppColors.textSecondary
                font.pixelSize: 12 * basics.s
            }
        }
    }
}
