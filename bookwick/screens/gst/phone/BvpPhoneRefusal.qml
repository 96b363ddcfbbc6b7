import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.OnboardingKit
import Velmora.GstPhone

// No figures: the refusal's sentence in a red card, the ledger questions when they can lift it, and the retry.
//   sentence; needsLedgerAnswers; retried(); answerLedgersActive (the ledger questions are offered),
//   answerLedgersTapped().
Flickable {
    id: panel
    objectName: "bvp-phone-refusal"
    property string sentence
    property bool needsLedgerAnswers: false
    signal retried()
    property bool answerLedgersActive: false
    signal answerLedgersTapped()
    readonly property real s: AppTypography.scale
    contentHeight: column.implicitHeight + 32
    clip: true
    Column {
        id: column
        x: 16
        y: 16
        width: panel.width - 32
        spacing: 0
        BvpPhoneCard {
            objectName: "bvp-phone-refusal-card"
            tone: BvpPhoneTones.Danger
            title: "No figures shown"
            body: panel.sentence !== "" ? panel.sentence
                  : "The reconciliation could not be worked out. Nothing is shown rather than a guess."
        }
        Item { width: 1; height: 16 }
        VButton {
            role: VButton.Primary
            look: OnbLooks.phone
            objectName: "bvp-phone-answer-ledgers"
            visible: panel.needsLedgerAnswers && panel.answerLedgersActive
            text: "Answer the ledger questions"
            onTapped: panel.answerLedgersTapped()
        }
        Item { width: 1; height: 8 }
        RetryAction {
            objectName: "bvp-phone-retry"
            width: parent.width
            minHeight: 0
            height: Math.max(48, implicitHeight + 4)
            radius: height / 2
            borderColor: AppColors.divider
            borderWidth: 1
            color: AppColors.textPrimary
            font.family: AppTypography.family
            font.pixelSize: 15 * panel.s
            font.weight: Font.DemiBold
            onRetried: panel.retried()
        }
    }
}
