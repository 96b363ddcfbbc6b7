import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.SyncControls

// "Clean Up": removes from the cloud the vouchers deleted in Tally, after asking. Red sweep; grey with a lock
// and the reason without the right to sync; inert while a run is going.
//   section: the SyncControlsSectionState.
DActionRow {
    id: card
    objectName: "cleanUpCard"
    property SyncControlsSectionState section: null
    readonly property bool live: section !== null && section.canSync
    icon: live ? "sweep" : "lock"
    title: "Clean Up"
    subtitle: section ? section.cleanUpSubtitle : ""
    accent: live ? section.danger : DesktopUi.muted
    tint: live ? section.dangerTint : DesktopUi.chip
    bordered: true
    chevron: live
    tapActive: live && !section.syncing
    onTapped: card.section.pressCleanUp()
}
