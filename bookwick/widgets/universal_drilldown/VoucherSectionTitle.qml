import QtQuick
import Velmora
import Velmora.Drilldown

// A section's title in the voucher card, a level-2 heading for screen readers.
VText {
    font.family: AppTypography.family
    font.pixelSize: 11 * AppTypography.scale
    font.weight: Font.Bold
    font.letterSpacing: 0.6
    color: AppColors.voucherInk
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
