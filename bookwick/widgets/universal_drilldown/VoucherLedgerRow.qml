import QtQuick
import Velmora
import Velmora.Drilldown

// One ledger entry of the accounting table, full width with the standard inset: the name beside its
// figures, or above them when the table is stacked.
Item {
    id: entry
    property var row: ({})
    property int rowIndex: 0
    property var lay: ({})
    readonly property bool stacked: lay.stacked === true
    readonly property real lead: lay.particularsWidth || 0
    readonly property real content: lay.content || 0
    width: parent ? parent.width : 0
    implicitHeight: line.implicitHeight + 16 + (entry.row.hairline === true ? 1 : 0)

    Item {
        objectName: "vch:accounting:row:" + entry.rowIndex
        x: entry.lay.padding || 0
        width: entry.content
        height: line.implicitHeight + 16
        Accessible.role: Accessible.StaticText
        Accessible.name: entry.row.a11y || ""
        Flow {
            id: line
            y: 8
            width: parent.width
            spacing: entry.stacked ? 4 : 0
            VoucherLedgerName {
                width: entry.stacked ? entry.content : entry.lead
                name: entry.row.name || ""
                group: entry.row.group || ""
                tag: entry.row.tag || ""
                tagWidth: entry.lay.tagWidth || 0
            }
            Row {
                Item { visible: entry.stacked; width: entry.lead; height: 1 }
                VoucherLedgerFigures { lay: entry.lay; debit: entry.row.debit; credit: entry.row.credit; paren: entry.row.paren === true }
            }
        }
    }
    Rectangle {
        visible: entry.row.hairline === true
        x: entry.lay.padding || 0
        y: line.implicitHeight + 16
        width: entry.content
        height: 1
        color: AppColors.voucherHairline
    }
}
