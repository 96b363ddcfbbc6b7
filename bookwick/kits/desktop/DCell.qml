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
    width: parent && parent.shares !== undefined && position >= 0 ? (parent.shares[position] ?? 0) : implicitWidth
    color: DesktopUi.muted
    font.pixelSize: 13 * AppTypography.scale
    font.weight: weight
    horizontalAlignment: align
    elide: Text.ElideRight
    maximumLineCount: 1
    rightPadding: 8
}
