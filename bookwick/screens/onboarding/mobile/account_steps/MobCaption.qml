import QtQuick
import Velmora
import Velmora.Onboarding
import Velmora.OnboardingKit

// A small spaced caption above a card of a phone step ("STEP 1  ·  THEIR EMAIL").
OnbText {
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    textStyle: AppTypography.text(10, { weight: 700, color: AppColors.onboardingMuted, spacing: 1.1 })
}
