import QtQuick
import Velmora
import Velmora.Report

// The phone ledger sheet's text: "Inter" at a size (scaled with the reader's text), line height 1.3, ink
// unless muted or given a colour.
VText {
    property real size: 14
    property int weight: Font.Normal
    property bool muted: false
    property var tint: undefined
    property real spacing: 0
    font.family: "Inter"
    font.pixelSize: size * AppTypography.scale
    font.weight: weight
    font.letterSpacing: spacing
    lineHeight: 1.3
    color: tint !== undefined ? tint : muted ? AppColors.muted : AppColors.ink
}
