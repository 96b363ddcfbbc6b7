pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Chase

// A bar of parts with 2-point gaps between them: `parts` of (tone, weight) share the width by weight, or of
// (tone, fraction) each take that fraction of the width left after the gaps (drawn against a total).
Item {
    id: strip
    property var parts: []
    property bool byFraction: false
    property real radius: 4
    implicitHeight: 8
    height: implicitHeight
    readonly property real room: Math.max(0, width - 2 * Math.max(0, parts.length - 1))
    readonly property real weights: {
        let sum = 0
        for (let i = 0; i < parts.length; ++i) sum += parts[i].weight || 0
        return sum
    }
    ChaseTones { id: tones }
    Rectangle { anchors.fill: parent; radius: strip.radius; color: AppColors.track; visible: strip.byFraction }
    Row {
        spacing: 2
        Repeater {
            model: strip.parts
            delegate: Rectangle {
                required property var modelData
                width: strip.byFraction ? strip.room * modelData.fraction
                                        : (strip.weights > 0 ? strip.room * modelData.weight / strip.weights : 0)
                height: strip.height
                radius: strip.radius
                color: tones.colour(modelData.tone || modelData.bucket, AppTypography.isDark)
            }
        }
    }
}
