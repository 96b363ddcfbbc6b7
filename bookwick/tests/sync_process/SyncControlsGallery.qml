import QtQuick
import Velmora
import Velmora.Account
import Velmora.DesktopWidgets
import Velmora.SyncControls

// The section's parts as a host places them: the buttons of each state, the status tag, the progress row
// wide and narrow, the clean-up card live and locked, and an Auto Sync card filled from the parts' values.
Rectangle {
    id: page
    color: AppColors.background
    property var idle: null
    property var running: null
    property var locked: null
    readonly property real cardWidth: width - 48

    SyncControlsParts { id: idleParts; section: page.idle }

    Column {
        x: 24
        y: 20
        width: page.cardWidth
        spacing: 14

        DCard {
            width: parent.width
            DCardHeader { title: "ACTIVE COMPANY"; trailing: SetupGuidePill { section: page.idle } }
            Item { objectName: "galleryIdleButtons"; width: parent.width; height: idleButtons.implicitHeight
                SyncButtons { id: idleButtons; section: page.idle; width: parent.width } }
            TallyStatusTag { section: page.idle; width: parent.width }
            SyncButtons { section: page.running; width: parent.width }
            SyncProgressRow { section: page.running; width: parent.width }
            SyncProgressRow { section: page.running; width: 420; fillWidth: false }
        }
        DCard {
            width: parent.width
            DCardHeader { title: "DATA CONTROLS" }
            CleanUpCard { section: page.idle }
            CleanUpCard { section: page.locked }
            Item { objectName: "galleryLockedButtons"; width: parent.width; height: lockedButtons.implicitHeight
                SyncButtons { id: lockedButtons; section: page.locked; width: parent.width } }
        }
        DCard {
            objectName: "galleryAutoSync"
            width: parent.width
            Item {
                width: parent.width
                height: Math.max(titles.implicitHeight, toggle.implicitHeight)
                Column {
                    id: titles
                    width: parent.width - toggle.width - 16
                    spacing: 2
                    VText { text: "Auto Sync"; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.Bold }
                    VText {
                        objectName: "galleryAutoSyncLine"
                        width: parent.width
                        text: idleParts.autoSyncStatusText
                        color: DesktopUi.muted
                        font.pixelSize: 12 * AppTypography.scale
                        wrapMode: Text.Wrap
                    }
                }
                DToggle { id: toggle; anchors.right: parent.right; value: idleParts.autoSyncOn; changeActive: idleParts.autoSyncToggleActive; onToggled: (on) => idleParts.toggleAutoSync(on) }
            }
            Flow {
                width: parent.width
                spacing: 8
                VText { text: "Every"; color: DesktopUi.muted; font.pixelSize: 12.5 * AppTypography.scale; height: 26; verticalAlignment: Text.AlignVCenter }
                Repeater {
                    model: [5, 10, 30, 60]
                    delegate: DChip {
                        required property int modelData
                        label: modelData === 60 ? "1 hour" : modelData + " min"
                        background: modelData === idleParts.autoSyncMinutes ? DesktopUi.accent : null
                        foreground: modelData === idleParts.autoSyncMinutes ? "white" : null
                        tapActive: idleParts.autoSyncIntervalActive
                        onTapped: idleParts.changeAutoSyncInterval(modelData)
                    }
                }
            }
        }
    }
}
