pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.VoucherInbox

// A segmented control of equal tabs on a rounded grey track: each a label and a count in its own colour.
//   tabs: [{key, label, count, ink}] or a list model with those roles; current: the chosen index; picked(index)
//   on a tap.
Rectangle {
    id: track
    property var tabs: []
    property int current: 0
    signal picked(int index)
    readonly property real s: AppTypography.scale
    // A tab whose label and count do not fit side by side stacks them, and the track grows to hold both lines.
    property var stackedBy: ({})
    readonly property bool anyStacked: Object.keys(stackedBy).some(k => stackedBy[k])
    implicitHeight: Math.max(38, 30 * s + 8, anyStacked ? labelLine.height + countLine.height + 14 : 0)
    function markStacked(index: int, on: bool) {
        if (!!stackedBy[index] === on) return
        const next = Object.assign({}, stackedBy)
        next[index] = on
        stackedBy = next
    }
    height: implicitHeight
    radius: 10
    color: AppColors.pillBg
    FontMetrics { id: labelLine; font.pixelSize: 12.5 * track.s; font.weight: Font.DemiBold }
    FontMetrics { id: countLine; font.pixelSize: 12 * track.s }
    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            id: repeater
            model: track.tabs
            VButton {
                id: tab
                required property var model
                required property int index
                readonly property var tabRow: Array.isArray(track.tabs) ? track.tabs[index] : model
                objectName: tabRow.key
                role: VButton.Secondary
                look: tab.index === track.current ? InboxLooks.segmentChosen : InboxLooks.segment
                width: (track.width - 6) / Math.max(1, repeater.count)
                height: parent.height
                accessibleName: tabRow.label
                onTapped: track.picked(index)
                readonly property bool stacked: labelText.implicitWidth + countText.implicitWidth + 6 > width - 12
                onStackedChanged: track.markStacked(index, stacked)
                Component.onCompleted: track.markStacked(index, stacked)
                Component.onDestruction: track.markStacked(index, false)
                Grid {
                    id: content
                    anchors.centerIn: parent
                    columns: tab.stacked ? 1 : 2
                    columnSpacing: 6
                    horizontalItemAlignment: Grid.AlignHCenter
                    verticalItemAlignment: Grid.AlignVCenter
                    VText {
                        id: labelText
                        objectName: tab.tabRow.key + "-label"
                        width: Math.min(implicitWidth, tab.width - 12)
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: tab.tabRow.label
                        font.pixelSize: 12.5 * track.s
                        font.weight: tab.index === track.current ? Font.DemiBold : Font.Normal
                        color: AppColors.textPrimary
                    }
                    VText {
                        id: countText
                        objectName: tab.tabRow.key + "-count"
                        width: Math.min(implicitWidth, tab.width - 12)
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        text: String(tab.tabRow.count)
                        font.pixelSize: 12 * track.s
                        color: tab.tabRow.ink
                    }
                }
            }
        }
    }
}
