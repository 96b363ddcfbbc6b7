import QtQuick
import Velmora
import Velmora.StatementSheet

// One money cell: right-aligned in the column's box, a wide text shrunk to fit (never wrapped); no figure
// reads "—" in grey. Totals are bold and blue.
VText {
    property bool shown: true
    property bool bold: false
    horizontalAlignment: Text.AlignRight
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.NoWrap
    elide: Text.ElideNone
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 6
    font: bold ? AppTypography.statementTotal.font : AppTypography.statementFigure.font
    color: !shown ? AppColors.mutedText : (bold ? AppColors.infoFg : AppColors.text)
}
