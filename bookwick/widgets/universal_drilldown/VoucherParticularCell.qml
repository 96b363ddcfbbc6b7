pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// One particular: the caption upper-cased, then the value (figures selectable, words as prose).
Item {
    id: cellItem
    property var cell: ({})
    property real proseCap: 0
    readonly property real s: AppTypography.scale
    implicitHeight: col.implicitHeight + 16

    Column {
        id: col
        x: 12
        y: 8
        width: cellItem.width - 24
        spacing: 4
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: cellItem.cell.caption || ""
            font.pixelSize: 10 * cellItem.s
            font.weight: Font.DemiBold
            font.letterSpacing: 0.6
            color: AppColors.voucherMuted
            Accessible.ignored: true
        }
        // Figures as selectable text, words as prose: only the face in use is made.
        BoundLoader {
            sourceComponent: cellItem.cell.mono === true && cellItem.cell.empty !== true ? figureFace : proseFace
        }
    }
    Component {
        id: figureFace
        TextEdit {
            width: col.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.WrapAnywhere
            text: cellItem.cell.value || ""
            font.family: AppTypography.monoFamily
            font.pixelSize: 13 * cellItem.s
            color: AppColors.voucherInk
            Accessible.name: cellItem.cell.spoken || ""
        }
    }
    Component {
        id: proseFace
        VText {
            width: cellItem.cell.prose ? Math.min(col.width, cellItem.proseCap) : col.width
            wrapMode: Text.Wrap
            text: cellItem.cell.value || ""
            font.pixelSize: 13 * cellItem.s
            color: cellItem.cell.empty ? AppColors.voucherMuted : AppColors.voucherInk
        }
    }
}
