import QtQuick
import Velmora
import Velmora.Drilldown

// A running balance: the amount in the figure face and its side, Dr or Cr, in the tertiary colour.
Row {
    property string amount
    property string side
    property real size: 13
    property int weight: Font.Bold
    spacing: 0
    LedgerText { text: parent.amount; mono: true; size: parent.size; weight: parent.weight; anchors.verticalCenter: parent.verticalCenter }
    LedgerText { text: " " + parent.side; mono: true; size: parent.size; color: AppColors.drilldownTextTertiary; anchors.verticalCenter: parent.verticalCenter }
}
