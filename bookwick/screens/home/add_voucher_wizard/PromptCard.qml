import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// The basics step's one-line route: the voucher described in a sentence and read into the steps on the device.
Rectangle {
    id: card
    objectName: "wizardPromptCard"
    property AddVoucherWizardScreenState wizard
    readonly property real s: AppTypography.scale
    radius: 10
    color: AppColors.infoBg
    border.color: AppColors.line
    implicitHeight: body.implicitHeight + 28

    Column {
        id: body
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10
        Item {
            width: parent.width
            height: headText.implicitHeight
            VText {
                id: headText
                text: "\u2726  Fastest route — describe the voucher in one line"
                color: AppColors.infoFg
                font.pixelSize: 13 * card.s
                font.weight: Font.DemiBold
            }
            VText {
                anchors.right: parent.right
                text: "Optional — skip and type manually below"
                color: AppColors.textSecondary
                font.pixelSize: 11 * card.s
            }
        }
        Row {
            width: parent.width
            spacing: 10
            Rectangle {
                width: parent.width - fill.width - 10
                height: 40
                radius: 8
                color: AppColors.surface
                border.color: AppColors.line
                TextField {
                    id: prompt
                    objectName: "wizardPromptInput"
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    background: null
                    padding: 0
                    verticalAlignment: TextInput.AlignVCenter
                    placeholderText: "Sold 125 kg Basmati Rice to Ravi Traders at 370, IGST 18%"
                    placeholderTextColor: AppColors.mutedText
                    color: AppColors.textPrimary
                    font.pixelSize: 13 * card.s
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    text: card.wizard.promptText
                    onTextEdited: card.wizard.promptText = text
                    // Enter here fills the steps and is not also the page's "next step".
                    Keys.onShortcutOverride: function(event) {
                        event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                    }
                    onAccepted: card.wizard.runPromptFill()
                }
            }
            VButton {
                id: fill
                objectName: "wizardPromptFill"
                role: VButton.Primary
                look: WizardLooks.main
                text: "\u2726  Fill steps"
                onTapped: card.wizard.runPromptFill()
            }
        }
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Every field it fills is shown back to you step by step. Nothing posts to Tally without your review."
            color: AppColors.textSecondary
            font.pixelSize: 11 * card.s
        }
    }
}
