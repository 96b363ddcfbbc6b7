pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// One ledger movement: the counter-ledger names, the date beside the exact amount and a chevron, and the
// voucher's type and number. A tappable row sends tapped(); otherwise it is inert.
//   entry: {counter_ledger_names, voucher_date, amount, voucher_type, voucher_number}; tappable.
Item {
    id: root
    property var entry: ({})
    property bool tappable: false
    readonly property var texts: QbKit.movementEntry(root.entry)
    signal tapped()
    width: parent ? parent.width : implicitWidth
    implicitHeight: column.implicitHeight + 20
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: texts.names + ", " + texts.date + ", " + texts.amount

    Column {
        id: column
        y: 10
        width: parent.width
        spacing: 4
        StyledText { objectName: "movementEntryNames"; width: parent.width; wrapMode: Text.WordWrap; role: "reportName"
                     text: root.texts.names }
        LedgerMovementPair {
            width: parent.width
            bound: true
            lead: StyledText { role: "reportBody"; text: root.texts.date; wrapMode: Text.WordWrap }
            figure: Row {
                spacing: 12
                QbExactAmount { objectName: "movementEntryAmount"; width: Math.min(implicitWidth, 220); prominent: true; wrap: true
                                text: root.texts.amount; align: Text.AlignRight }
                VText { text: "›"; font.pixelSize: 20; color: AppColors.accent; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        StyledText { objectName: "movementEntryVoucher"; width: parent.width; wrapMode: Text.WordWrap; role: "reportKicker"
                     text: root.texts.voucherLine }
    }
    VTapArea { anchors.fill: parent; enabled: root.tappable; onTapped: if (root.tappable) root.tapped() }
}
