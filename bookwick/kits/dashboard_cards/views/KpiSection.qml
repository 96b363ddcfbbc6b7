pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// The home dashboard's "Key Metrics" card: 20 from each side, the heading, then its rows in order and 8
// below them.
Item {
    id: section
    objectName: "kpi-section"
    default property alias rows: rowsColumn.data
    implicitWidth: 360
    implicitHeight: column.implicitHeight

    Item {
        id: surface
        x: 20
        width: Math.max(0, section.width - 40)
        height: section.height
        Repeater {
            model: AppShadows.card
            Rectangle {
                required property color shadowColor
                required property real offsetY
                required property real blur
                x: -blur / 4
                y: offsetY
                width: surface.width + blur / 2
                height: surface.height
                radius: 14 + blur / 4
                color: shadowColor
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: AppColors.card
        }
        Column {
            id: column
            width: surface.width
            VText {
                objectName: "kpi-section-title"
                leftPadding: 20
                topPadding: 16
                rightPadding: 12
                bottomPadding: 4
                width: column.width
                text: "Key Metrics"
                font: AppTypography.chartSectionTitle.font
                color: AppTypography.chartSectionTitle.color
            }
            Column {
                id: rowsColumn
                width: column.width
            }
            Item { width: 1; height: 8 }
        }
    }
}
