pragma ComponentBehavior: Bound
import QtQuick
import Velmora.SyncControls

// What the section hands its host: five views (each a component the host places with a loader) and the
// auto-sync values. The two actions are inactive while they may not be used (a run going, no right to sync,
// a sample company), which leaves the host's switch and chips inert.
//   section: the SyncControlsSectionState.
QtObject {
    id: record
    property SyncControlsSectionState section: null

    readonly property Component syncButtons: Component { SyncButtons { section: record.section } }
    readonly property Component tallyStatusTag: Component { TallyStatusTag { section: record.section } }
    readonly property Component progressRow: Component { SyncProgressRow { section: record.section } }
    readonly property Component setupGuidePill: Component { SetupGuidePill { section: record.section } }
    readonly property Component cleanUpCard: Component { CleanUpCard { section: record.section } }

    readonly property bool autoSyncOn: section ? section.autoSyncOn : false
    readonly property int autoSyncMinutes: section ? section.autoSyncMinutes : 10
    readonly property bool autoSyncToggleActive: section ? section.autoSyncToggleAvailable : false
    readonly property bool autoSyncIntervalActive: section ? section.autoSyncChangeable : false
    function toggleAutoSync(on) { if (record.autoSyncToggleActive) record.section.toggleAutoSync(on) }
    function changeAutoSyncInterval(minutes) { if (record.autoSyncIntervalActive) record.section.changeAutoSyncInterval(minutes) }
    readonly property string autoSyncStatusText: section ? section.autoSyncStatusText : ""
}
