import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A card's small upper-case label ("DATA CONTROLS", "SYNC HISTORY"): bold, muted, widely spaced.
//   text.
VText {
    objectName: "dSectionLabel"
    color: DesktopUi.muted
    font.pixelSize: 11 * AppTypography.scale
    font.weight: Font.Bold
    font.letterSpacing: 1.1
    elide: Text.ElideRight
    maximumLineCount: 1
}
