pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// Up to four further figures under the masthead: one row at equal widths, or one column when their
// longest figure would not fit (decided in C++).
Rectangle {
    id: strip
    objectName: "voucher-summary-strip"
    property var m: ({})
    readonly property real s: AppTypography.scale
    readonly property var cells: m.cells || []
    visible: cells.length > 0
    width: parent ? parent.width : 0
    height: visible ? cellsGrid.height + 24 : 0
    color: AppColors.voucherPaper

    Grid {
        id: cellsGrid
        x: strip.m.inset || 0
        y: 12
        width: strip.m.contentWidth || 0
        columns: strip.m.stacks ? 1 : Math.max(1, strip.cells.length)
        columnSpacing: 16
        rowSpacing: 12
        Repeater {
            model: strip.cells
            Column {
                id: columnDelegate
                objectName: "voucher-summary-cell"
                required property var modelData
                width: strip.m.stacks ? cellsGrid.width
                                      : (cellsGrid.width - 16 * (strip.cells.length - 1)) / strip.cells.length
                spacing: 4
                VText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: columnDelegate.modelData.label
                    font.pixelSize: 10 * strip.s
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.6
                    color: AppColors.voucherMuted
                }
                VText {
                    width: parent.width
                    elide: Text.ElideRight
                    text: columnDelegate.modelData.value
                    font.family: AppTypography.monoFamily
                    font.pixelSize: 15 * strip.s
                    font.weight: Font.DemiBold
                    color: AppColors.voucherInk
                }
            }
        }
    }
}
