pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Drilldown

// The particulars grid: rows of one or two cells in a 1-px frame, a rule under every row but the last.
Rectangle {
    id: grid
    objectName: "voucher-particulars"
    property var m: ({})
    readonly property real s: AppTypography.scale
    readonly property var rows: m.gridRows || []
    visible: rows.length > 0
    width: m.gridWidth || 0
    height: visible ? rowsCol.height + 2 : 0
    radius: 4
    color: "transparent"
    border.color: AppColors.voucherHairline

    Column {
        id: rowsCol
        x: 1
        y: 1
        width: parent.width - 2
        Repeater {
            model: grid.rows
            Item {
                id: row
                required property var modelData
                required property int index
                readonly property bool two: !modelData.wide
                width: rowsCol.width
                height: Math.max(first.implicitHeight, second.visible ? second.implicitHeight : 0) + (last ? 0 : 1)
                readonly property bool last: index === grid.rows.length - 1
                VoucherParticularCell {
                    id: first
                    cell: row.modelData.first
                    proseCap: grid.m.proseCap || 0
                    width: row.two ? (row.width - 1) / 2 : row.width
                }
                Rectangle {
                    visible: row.two
                    x: first.width
                    width: 1
                    height: row.height - (row.last ? 0 : 1)
                    color: AppColors.voucherHairline
                }
                VoucherParticularCell {
                    id: second
                    visible: row.modelData.hasSecond
                    cell: row.modelData.hasSecond ? row.modelData.second : ({})
                    proseCap: grid.m.proseCap || 0
                    x: first.width + 1
                    width: first.width
                }
                Rectangle {
                    visible: !row.last
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: AppColors.voucherHairline
                }
            }
        }
    }
}
