pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Charts

// A chart's legend: its items left to right, wrapping onto further lines, 16 apart in a line and 8 between
// lines; each a 10 by 10 square of the item's colour and its label in grey.
Item {
    id: legend
    // [{label, color}]
    property var items: []
    implicitWidth: 320
    implicitHeight: Math.max(0, flow.implicitHeight - 8)

    Flow {
        id: flow
        width: legend.width + 16
        Repeater {
            model: legend.items
            delegate: Item {
                id: itemDelegate
                required property var modelData
                objectName: "chart-legend-entry"
                width: square.width + 6 + label.implicitWidth + 16
                height: Math.max(10, label.implicitHeight) + 8
                Rectangle {
                    id: square
                    y: (parent.height - 8 - height) / 2
                    width: 10
                    height: 10
                    radius: 3
                    color: itemDelegate.modelData.color
                }
                VText {
                    id: label
                    objectName: "chart-legend-label"
                    x: 16
                    width: Math.min(implicitWidth, legend.width - 16)
                    elide: Text.ElideRight
                    text: itemDelegate.modelData.label
                    color: ReportWidgets.grey
                    font.family: AppTypography.family
                    font.pixelSize: Math.max(1, Math.round(12 * AppTypography.scale))
                }
            }
        }
    }
}
