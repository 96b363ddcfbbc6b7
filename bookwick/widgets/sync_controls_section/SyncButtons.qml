import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.SyncControls

// The offered syncs, 10 apart (wrapping only when the place is too narrow): the first filled with its
// accent, a further one outlined in its accent, each with its subtitle as tooltip. Without the right to sync
// every button is grey with a lock, its tooltip the reason, and a press does nothing; while a run is going
// all are inert and the first shows a ring.
//   section: the SyncControlsSectionState.
Flow {
    id: buttons
    objectName: "syncButtons"
    property SyncControlsSectionState section: null
    property bool fillWidth: false
    spacing: 10

    // At most two entries, all in sight: a Repeater over the state's short list.
    Repeater {
        model: buttons.section ? buttons.section.syncButtons : []
        delegate: Item {
            id: slot
            required property var modelData
            objectName: "syncButton_" + modelData.title
            readonly property bool filled: modelData.primary && !modelData.locked
            readonly property var tap: modelData.enabled ? function() { buttons.section.pressSync(slot.modelData.index) } : null
            readonly property string tooltip: modelData.subtitle
            implicitWidth: filled ? primary.implicitWidth : ghost.implicitWidth
            implicitHeight: filled ? primary.implicitHeight : ghost.implicitHeight
            width: implicitWidth
            height: implicitHeight

            DPrimaryButton {
                id: primary
                objectName: "syncButtonFace"
                visible: slot.filled
                anchors.fill: parent
                label: slot.modelData.title
                icon: slot.modelData.icon
                busy: slot.modelData.busy
                onTap: slot.tap
            }
            DGhostButton {
                id: ghost
                objectName: "syncButtonFace"
                visible: !slot.filled
                anchors.fill: parent
                label: slot.modelData.title
                icon: slot.modelData.icon
                color: slot.modelData.locked ? DesktopUi.muted
                       : slot.modelData.danger ? buttons.section.dangerInkFor(DesktopUi.dark) : slot.modelData.color
                busy: slot.modelData.busy
                onTap: slot.tap
            }
            HoverHandler { id: hover }
            VToolTip { text: slot.tooltip; visible: hover.hovered && slot.tooltip !== ""; delay: 400 }
        }
    }
}
