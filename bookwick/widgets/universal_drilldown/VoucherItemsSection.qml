pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The inventory lines as one block: head, every line, and the total. The card itself lays the lines out
// in its list, making only those in sight; this block serves pages that show every line.
Column {
    id: section
    property VoucherSectionsState sections
    readonly property var lay: sections ? sections.itemsLayout : ({})
    visible: sections !== null && sections.hasItems

    VoucherItemsHead { width: section.width; sections: section.sections; lay: section.lay }
    Repeater {
        model: section.sections ? section.sections.itemRows : []
        delegate: VoucherItemRow {
            required property var model
            required property int index
            width: section.width
            row: model
            rowIndex: index
            lay: section.lay
        }
    }
    VoucherItemsFoot { width: section.width; sections: section.sections; lay: section.lay }
}
