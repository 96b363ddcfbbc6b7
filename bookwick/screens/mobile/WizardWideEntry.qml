pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

import Velmora.Mobile

// One Dr or Cr line of a voucher on the wide page: its side badge, "Flip", "Remove" while there are more than
// two lines, and one weighted row of the ledger, the amount and, for a bill-wise ledger, the bill type and
// reference name.
WizardCard {
    id: card
    required property var wizard
    required property WizardWidePageState page
    required property string entryKey
    required property int position
    required property bool debit
    required property string badge
    required property string title
    required property string ledgerText
    required property bool ledgerMuted
    required property string amountText
    required property bool showBill
    required property string billType
    required property string billName
    required property bool showRemove
    required property bool ledgerBad
    required property bool amountBad
    required property bool billBad
    readonly property real s: AppTypography.scale
    objectName: "wide-entry-card-" + position
    radius: 10
    padding: 16

    Item {
        width: parent.width
        height: Math.max(32, lineTitle.implicitHeight, flip.implicitHeight)
        Rectangle {
            id: badgeBox
            objectName: "entry-badge-" + card.position
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 14
            height: badgeText.implicitHeight + 6
            radius: 6
            color: card.debit ? AppColors.iconBgBlue : AppColors.successBg
            VText {
                id: badgeText
                anchors.centerIn: parent
                text: card.badge
                font.pixelSize: 11 * card.s
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: card.debit ? AppColors.brandInk : AppColors.successFg
            }
        }
        VText {
            id: lineTitle
            anchors.left: badgeBox.right
            anchors.leftMargin: 10
            anchors.right: links.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: card.title
            elide: Text.ElideRight
            font.pixelSize: 15 * card.s
            font.bold: true
            color: AppColors.textPrimary
        }
        Row {
            id: links
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            VButton {
                id: flip
                objectName: "entry-flip-" + card.position
                role: VButton.Text
                look: MobileLooks.link
                text: "Flip"
                onTapped: card.wizard.flipEntry(card.position)
            }
            VButton {
                objectName: "entry-remove-" + card.position
                role: VButton.Text
                look: MobileLooks.dangerLink
                visible: card.showRemove
                text: "Remove"
                onTapped: card.wizard.removeEntry(card.position)
            }
        }
    }
    WizardWideFields {
        objectName: "wide-entry-fields-" + card.position
        page: card.page
        width: parent.width
        weights: card.showBill ? [3, 2, 2, 2] : [3, 2]
        parts: [
            Component {
                WizardPickerField {
                    objectName: "entry:" + card.position + ":ledger"
                    label: "Ledger"
                    value: card.ledgerText
                    muted: card.ledgerMuted
                    bad: card.ledgerBad
                    icon: "⌕"
                    onTapped: card.wizard.pickEntryLedger(card.position)
                }
            },
            Component {
                WizardTextField {
                    objectName: "entry:" + card.position + ":amount"
                    label: "Amount"
                    numeric: true
                    filter: card.wizard.numericText
                    bad: card.amountBad
                    text: card.amountText
                    onEdited: function(text) { card.wizard.setEntryAmount(card.position, text) }
                }
            },
            Component {
                WizardPickerField {
                    objectName: "entry:" + card.position + ":billType"
                    label: "Bill type"
                    value: card.billType
                    onTapped: card.wizard.pickEntryBillType(card.position)
                }
            },
            Component {
                WizardTextField {
                    objectName: "entry:" + card.position + ":billName"
                    label: "Bill reference name"
                    hint: "Reference name"
                    bad: card.billBad
                    text: card.billName
                    onEdited: function(text) { card.wizard.setEntryBillName(card.position, text) }
                }
            }
        ]
    }
}
