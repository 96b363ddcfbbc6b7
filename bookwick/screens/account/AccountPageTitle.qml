import QtQuick
import Velmora

// The large title at the top of an account page's body (from 720 wide; the top bar shows it on a phone).
//   text.
VText {
    color: AppColors.textPrimary
    font.pixelSize: 28 * AppTypography.scale
    font.weight: 800
    font.letterSpacing: -0.7
    wrapMode: Text.Wrap
}
