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
        model: buttons.section ? buttons.section.syncButtons : null
        delegate: Item {
            id: slot
            required property var model
            objectName: "syncButton_" + model.title
            readonly property bool filled: model.primary && !model.locked
            readonly property var tap: model.enabled ? function() { buttons.section.pressSync(slot.model.card) } : null
            readonly property string tooltip: model.subtitle
            implicitWidth: filled ? primary.implicitWidth : ghost.implicitWidth
            implicitHeight: filled ? primary.implicitHeight : ghost.implicitHeight
            width: implicitWidth
            height: implicitHeight

            VButton {
                id: primary
                objectName: "syncButtonFace"
                role: VButton.Primary
                look: DLooks.primary
                visible: slot.filled
                anchors.fill: parent
                text: slot.model.title
                iconName: slot.model.icon
                busy: slot.model.busy
                active: typeof slot.tap === "function"
                onTapped: slot.tap()
            }
            VButton {
                id: ghost
                objectName: "syncButtonFace"
                role: VButton.Secondary
                look: DLooks.ghost
                visible: !slot.filled
                anchors.fill: parent
                text: slot.model.title
                iconName: slot.model.icon
                color: slot.model.locked ? DesktopUi.muted
                       : slot.model.danger ? buttons.section.dangerInkFor(DesktopUi.dark) : slot.model.color
                busy: slot.model.busy
                active: typeof slot.tap === "function"
                onTapped: slot.tap()
            }
            HoverHandler { id: hover }
            VToolTip { text: slot.tooltip; visible: hover.hovered && slot.tooltip !== ""; delay: 400 }
        }
    }
}
