import QtQuick
import Velmora
import Velmora.DesktopWidgets

// One cell of a DTableRow: the text at `weight` in `color` (the muted tone unless set), aligned by
// `align`, one line cut with an ellipsis. `cellWidth` fixes its width; without one the row shares its
// free width among such cells.
//   text; cellWidth (optional); weight (Font.Normal); color; align (Text.AlignLeft).
VText {
    id: cell
    objectName: "dCell"
    property var cellWidth: null
    property int weight: Font.Normal
    property int align: Text.AlignLeft
    readonly property int position: parent && parent.children ? Array.prototype.indexOf.call(parent.children, cell) : -1
    width: shareOf(parent)
    // The parent is a DTableRow when the cell is in one (its shares say each cell's width); else the cell's own.
    function shareOf(row) { return row && row.shares !== undefined && position >= 0 ? (row.shares[position] ?? 0) : implicitWidth }
    color: DesktopUi.muted
    font.pixelSize: 13 * AppTypography.scale
    font.weight: weight
    horizontalAlignment: align
    elide: Text.ElideRight
    maximumLineCount: 1
    rightPadding: 8
}
