pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// A card's loading placeholder: a 170-wide figure block and `lines` full-width lines, 10 apart.
Column {
    id: skeleton
    objectName: "dash-skeleton"
    property int lines: 3
    spacing: 10
    bottomPadding: 10
    Rectangle {
        objectName: "dash-skeleton-figure"
        width: Math.min(170, skeleton.width)
        height: 30
        radius: 6
        color: AppColors.fill
    }
    Repeater {
        model: Math.max(0, skeleton.lines)
        Rectangle {
            objectName: "dash-skeleton-line"
            width: skeleton.width
            height: 13
            radius: 6
            color: AppColors.fill
        }
    }
}
