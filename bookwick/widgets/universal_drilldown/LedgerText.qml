import QtQuick
import Velmora
import Velmora.Drilldown

// The ledger drilldown's text: the sans face ("Inter"), or the figure face ("JetBrains Mono") for dates,
// numbers, amounts and keys; sizes scale with the reader's text; one line cut with an ellipsis unless told.
VText {
    property real size: 13
    property int weight: Font.Normal
    property bool mono: false
    property real spacing: 0
    font.family: mono ? "JetBrains Mono" : "Inter"
    font.pixelSize: size * AppTypography.scale
    font.weight: weight
    font.letterSpacing: spacing
    lineHeight: 1.2
    color: AppColors.drilldownTextPrimary
    elide: Text.ElideRight
    maximumLineCount: 1
    verticalAlignment: Text.AlignVCenter
}
