pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The ledger entries as a debit and credit table in the reply's order, the totals, and a notice when they
// do not balance. Stacked (names above their figures) when the figures would not fit beside the names.
// The card lays the entries out in its list, making only those in sight; this block shows every entry.
Column {
    id: section
    property VoucherSectionsState sections
    readonly property var lay: sections ? sections.accountingLayout : ({})
    visible: sections !== null && sections.hasAccounting

    VoucherAccountingHead { width: section.width; sections: section.sections; lay: section.lay }
    Repeater {
        objectName: "vch:accounting:rows"
        model: section.sections ? section.sections.accountingRows : []
        delegate: VoucherLedgerRow {
            required property var model
            required property int index
            width: section.width
            row: model
            rowIndex: index
            lay: section.lay
        }
    }
    VoucherAccountingFoot { width: section.width; sections: section.sections; lay: section.lay }
}
