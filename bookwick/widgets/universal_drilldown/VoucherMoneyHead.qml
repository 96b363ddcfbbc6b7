import QtQuick
import Velmora
import Velmora.Drilldown

// A money column's heading: right-aligned, kept clear of the figures' one-glyph inset.
VText {
    property real size: 10   // before text scaling
    property real inset: 0
    property real lead: 0    // an empty space before the heading, inside its width
    horizontalAlignment: Text.AlignRight
    leftPadding: lead
    rightPadding: inset
    font.pixelSize: size * AppTypography.scale
    font.weight: Font.Bold
    font.letterSpacing: 0.6
    color: AppColors.voucherMuted
    elide: Text.ElideRight
}
