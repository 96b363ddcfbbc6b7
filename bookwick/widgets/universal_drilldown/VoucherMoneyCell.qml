import QtQuick
import Velmora
import Velmora.Drilldown

// One figure cell: right-aligned on one line, one glyph kept free on the right unless the figure closes
// with a parenthesis; shrinks (never grows) when the figure is still wider than the cell.
Item {
    id: cell
    property var value                 // the money text, or undefined for none (shows a muted dash)
    property bool paren: false         // the text ends in ")": no right inset
    property real size: 13             // before text scaling
    property real inset: 0             // one glyph at this cell's size
    property bool bold: false
    property color color: AppColors.voucherInk
    property bool blank: false         // an empty space of the cell's width, no dash
    property real lead: 0              // an empty space before the figure, inside the cell's width
    readonly property bool missing: value === undefined || value === null

    implicitHeight: figure.implicitHeight
    VText {
        id: figure
        visible: !cell.blank
        anchors.right: parent.right
        anchors.rightMargin: cell.paren && !cell.missing ? 0 : cell.inset
        width: Math.max(0, cell.width - cell.lead - anchors.rightMargin)
        horizontalAlignment: Text.AlignRight
        text: cell.missing ? "\u2014" : cell.value
        color: cell.missing ? AppColors.voucherMuted : cell.color
        font.family: AppTypography.monoFamily
        // Every glyph of the figure face is 0.6 em, so the size that fits is plain arithmetic.
        font.pixelSize: Math.max(4, Math.min(cell.size * AppTypography.scale,
                                             width / (Math.max(1, text.length) * 0.6)))
        font.weight: cell.bold ? Font.DemiBold : Font.Normal
        lineHeight: 1.2
        wrapMode: Text.NoWrap
    }
}
