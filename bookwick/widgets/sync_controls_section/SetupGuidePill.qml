import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets
import Velmora.SyncControls

// "Show setup guide" beside a rocket: always enabled; it opens the set-up guide over the page.
//   section: the SyncControlsSectionState.
DChip {
    id: pill
    objectName: "setupGuidePill"
    property SyncControlsSectionState section: null
    label: "Show setup guide"
    icon: "rocket"
    foreground: DesktopUi.text
    weight: Font.DemiBold
    tapActive: true
    onTapped: if (pill.section) pill.section.openSetupGuide()
}
