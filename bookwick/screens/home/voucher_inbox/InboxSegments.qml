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
    implicitHeight: Math.max(38, 30 * s + 8)
    height: implicitHeight
    radius: 10
    color: AppColors.pillBg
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
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Item { width: Math.max(0, (tab.width - labelText.implicitWidth - countText.implicitWidth - 6) / 2); height: 1 }
                    VText {
                        id: labelText
                        anchors.verticalCenter: parent.verticalCenter
                        text: tab.tabRow.label
                        font.pixelSize: 12.5 * track.s
                        font.weight: tab.index === track.current ? Font.DemiBold : Font.Normal
                        color: AppColors.textPrimary
                    }
                    VText {
                        id: countText
                        objectName: tab.tabRow.key + "-count"
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(tab.tabRow.count)
                        font.pixelSize: 12 * track.s
                        color: tab.tabRow.ink
                    }
                }
            }
        }
    }
}
