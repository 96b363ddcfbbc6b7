pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.SqlLab

// The shelf's sort bar: four equal segments in the state's order; "Most moving" and "Recent" are not
// offered and show the not-available mark under their label.
//   segments (the state's sortSegments model), chosen(sort): an offered segment was picked.
Rectangle {
    id: bar
    objectName: "sqlLabStockSortBar"
    property var segments: null
    signal chosen(int sort)
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(40, cells.implicitHeight + 2)
    radius: 10
    color: AppColors.lightCard
    Accessible.role: Accessible.Grouping
    Accessible.name: "Sort stock items"

    Row {
        id: cells
        x: 1
        y: 1
        width: bar.width - 2
        clip: true
        // Every cell as tall as the tallest.
        property real cellHeight: {
            let h = 38
            for (let i = 0; i < rep.count; ++i) {
                const cell = rep.itemAt(i)
                if (cell) h = Math.max(h, cell.implicitHeight)
            }
            return h
        }
        // Four fixed segments: a Repeater over the state's short model.
        Repeater {
            id: rep
            model: bar.segments
            delegate: Rectangle {
                id: cell
                required property var model
                required property int index
                objectName: model.key
                width: cells.width / Math.max(1, bar.segments.count)
                implicitHeight: column.implicitHeight + 10
                height: cells.cellHeight
                color: model.fill
                activeFocusOnTab: model.offered
                Accessible.role: Accessible.Button
                Accessible.name: model.accessibleName
                Accessible.checkable: model.offered
                Accessible.checked: model.selected
                enabled: model.offered
                Keys.onSpacePressed: cell.choose()
                Keys.onReturnPressed: cell.choose()
                function choose() { if (model.offered) bar.chosen(model.sort) }
                Rectangle {
                    visible: cell.index < bar.segments.count - 1
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    color: cell.model.edge
                }
                Column {
                    id: column
                    anchors.centerIn: parent
                    width: parent.width - 12
                    VText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: cell.model.label
                        color: cell.model.textStyle.color
                        font.pixelSize: cell.model.textStyle.size * bar.s
                        font.weight: cell.model.textStyle.weight
                    }
                    DataNaText {
                        visible: !cell.model.offered
                        hideFromReader: true
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        color: AppColors.iconGrey
                        font.pixelSize: 11 * bar.s
                    }
                }
                VFocusRing { }
                TapHandler { onTapped: cell.choose() }
            }
        }
    }
    // The frame over the cells, so a chosen cell's fill never hides it.
    Rectangle {
        anchors.fill: parent
        radius: bar.radius
        color: "transparent"
        border.width: 1
        border.color: AppColors.lightBorder
    }
}
