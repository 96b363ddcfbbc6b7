pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.Shared

// The picker's grid: cells of equal width, 8 apart both ways, `columns` to a line (the state says how many).
// The cells are the rows of `chips`, a list model with the roles rowName, label, selected and choosable; a tap
// on a choosable chip reports its index.
//   chips, columns, tapChip(index).
Grid {
    id: grid
    property var chips: null
    signal tapChip(int index)
    readonly property real cellWidth: columns > 0 ? Math.max(0, (width - 8 * (columns - 1)) / columns) : width
    spacing: 8

    // The chips of one line share the height of its tallest.
    function lineHeight(line) {
        let tallest = 0
        for (let i = line * columns; i < Math.min((line + 1) * columns, chipRepeater.count); ++i) {
            const chip = chipRepeater.itemAt(i)
            if (chip)
                tallest = Math.max(tallest, chip.implicitHeight)
        }
        return tallest
    }

    // A short list inside a page that scrolls as a whole: every chip is in sight anyway.
    Repeater {
        id: chipRepeater
        model: grid.chips
        FinalPickerChip {
            id: gridChip
            required property string rowName
            required property bool choosable
            required label
            required selected
            required property int index
            objectName: rowName
            width: grid.cellWidth
            height: Math.max(implicitHeight, grid.lineHeight(Math.floor(index / Math.max(1, grid.columns))))
            live: gridChip.choosable
            onTap: grid.tapChip(gridChip.index)
        }
    }
}
