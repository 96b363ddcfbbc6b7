pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// Subsets of a list as pills that wrap onto as many lines as needed; for phone pages.
// Properties: segments (a list model with the roles label and count, in order), selected (index; one beyond the list marks
// none), picked(index) on a tap, also for the pill already selected.
Flow {
    id: pills
    objectName: "ws-filter-pills"
    property var segments: []
    property int selected: 0
    signal picked(int index)
    spacing: 8

    Repeater {
        model: pills.segments
        delegate: WsInkSurface {
            id: pill
            objectName: "ws-pill-" + index
            required property string label
            required property int count
            required property int index
            readonly property bool chosen: index === pills.selected
            radius: 999
            color: chosen ? WsPaint.accent : AppColors.surface
            border.width: chosen ? 0 : 1
            border.color: AppColors.divider
            ink: chosen ? WsPaint.onAccent : AppColors.textPrimary
            width: Math.min(implicitWidth, pills.width)
            implicitWidth: pillLabel.implicitWidth + 6 + pillCount.implicitWidth + 24
            implicitHeight: Math.max(pillLabel.implicitHeight, pillCount.implicitHeight) + 14
            onClicked: pills.picked(pill.index)
            VText {
                id: pillLabel
                objectName: "ws-pill-label"
                x: 12
                // A pill never gets wider than the row: a long label gives way, the count stays.
                width: Math.min(implicitWidth, Math.max(0, pill.width - 30 - pillCount.implicitWidth))
                elide: Text.ElideRight
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                color: pill.chosen ? WsPaint.onAccent : AppColors.textSecondary
                font.pixelSize: 12.5 * AppTypography.scale
                font.weight: pill.chosen ? Font.Bold : Font.DemiBold
            }
            VText {
                id: pillCount
                objectName: "ws-pill-count"
                x: pillLabel.x + pillLabel.width + 6
                anchors.verticalCenter: parent.verticalCenter
                text: WsPaint.countText(pill.count)
                color: pill.chosen ? WsPaint.onAccent : AppColors.textSecondary
                font.pixelSize: 11.5 * AppTypography.scale
                font.weight: Font.DemiBold
            }
        }
    }
}
