pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// Slots side by side, each an equal share of the width: a slot's view is centred in its share, aligned at
// the bottom, and shrinks (never grows) when it is wider than its share, so a long label never wraps.
//   model: one entry per slot; delegate: the slot's view, given its entry as `slotValue` (a property it declares)
Item {
    id: row
    objectName: "bottomTabRow"
    property var model: []
    property Component delegate: null
    readonly property int count: model ? model.length : 0
    readonly property real share: count > 0 ? width / count : width
    implicitHeight: {
        let h = 0
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            if (cell && cell.view) h = Math.max(h, cell.view.implicitHeight)
        }
        return h
    }

    Repeater {
        id: cells
        model: row.model
        Item {
            required property int index
            required property var modelData
            id: cell
            objectName: "bottomTabCell"
            readonly property Item view: loader.item
            x: index * row.share
            width: row.share
            height: row.height
            BoundLoader {
                id: loader
                sourceComponent: row.delegate
                width: item ? item.implicitWidth : 0
                height: item ? item.implicitHeight : 0
                x: (cell.width - width) / 2
                y: cell.height - height
                transformOrigin: Item.Bottom
                onLoaded: item.slotValue = cell.modelData
                scale: width > cell.width && width > 0 ? cell.width / width : 1
            }
        }
    }
}
