import QtQuick
import Velmora
import Velmora.OnboardingKit

// The set-up kit's text: the house text (plain, Inter) in a set-up style:
// `textStyle: AppTypography.text(12, {weight: 600})`, `AppTypography.onboardingTitle`,
// `AppTypography.onboardingBody`. Sizes are before the app's text scale; a line height is a multiple of the size.
VText {
    property var textStyle: AppTypography.text(14)
    font.pixelSize: textStyle.size * AppTypography.scale
    font.weight: textStyle.weight
    font.letterSpacing: textStyle.letterSpacing
    color: textStyle.color
    lineHeightMode: textStyle.lineHeight > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: textStyle.lineHeight > 0 ? Math.ceil(textStyle.lineHeight * font.pixelSize) : 1.0
}
