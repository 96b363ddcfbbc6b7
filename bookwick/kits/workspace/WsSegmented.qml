pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.WorkspaceKit

// Subsets of a list side by side in a quiet container, each with its count; for wide pages.
// Properties: segments (a list model with the roles label and count, in order), selected (index; one beyond the list marks
// none), picked(index) on a tap, also for the segment already selected.
Rectangle {
    id: segmented
    objectName: "ws-segmented"
    property var segments: []
    property int selected: 0
    signal picked(int index)
    implicitWidth: segmentRow.implicitWidth + 8
    implicitHeight: segmentRow.implicitHeight + 8
    radius: 11
    color: AppColors.pillBg

    Row {
        id: segmentRow
        x: 4
        y: 4
        spacing: 2
        Repeater {
            model: segmented.segments
            delegate: Item {
                id: segment
                objectName: "ws-segment-" + index
                required property string label
            required property int count
                required property int index
                readonly property bool chosen: index === segmented.selected
                implicitWidth: surface.implicitWidth
                implicitHeight: surface.implicitHeight
                // The faint shadow under the chosen segment.
                Rectangle {
                    visible: segment.chosen
                    x: 0
                    y: 1
                    width: parent.width
                    height: parent.height
                    radius: 8
                    color: WsPaint.chosenShadow
                }
                WsInkSurface {
                    id: surface
                    anchors.fill: parent
                    radius: 8
                    color: segment.chosen ? AppColors.surface : "transparent"
                    implicitWidth: segmentLabel.implicitWidth + 6 + segmentCount.implicitWidth + 24
                    implicitHeight: Math.max(segmentLabel.implicitHeight, segmentCount.implicitHeight) + 14
                    onClicked: segmented.picked(segment.index)
                    VText {
                        id: segmentLabel
                        objectName: "ws-segment-label"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        text: segment.label
                        color: segment.chosen ? AppColors.textPrimary : AppColors.textSecondary
                        font.pixelSize: 12.5 * AppTypography.scale
                        font.weight: segment.chosen ? Font.Bold : Font.DemiBold
                    }
                    VText {
                        id: segmentCount
                        objectName: "ws-segment-count"
                        x: segmentLabel.x + segmentLabel.implicitWidth + 6
                        anchors.verticalCenter: parent.verticalCenter
                        text: WsPaint.countText(segment.count)
                        color: AppColors.textSecondary
                        font.pixelSize: 12 * AppTypography.scale
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
