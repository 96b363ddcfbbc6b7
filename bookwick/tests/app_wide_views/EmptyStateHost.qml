import QtQuick
import Velmora
import Velmora.AppWide

// The unreadable-data screen's look through the empty state, with and without its action.
Rectangle {
    id: host
    property bool withAction: true
    property int acted: 0
    color: AppColors.backgroundFor(false)
    EmptyState {
        anchors.fill: parent
        icon: "⚠"
        title: "Local data is unreadable"
        message: "Velmora couldn't open its local database. This usually means the file was corrupted by a forced shutdown or disk issue. Resetting will erase local data only — your Tally company data is unaffected and can be re-synced."
        actionLabel: "Reset local data"
        action: host.withAction ? function() { host.acted++ } : null
        accent: AppColors.error
        ink: AppColors.textPrimaryFor(false)
        mutedInk: AppColors.textSecondaryFor(false)
    }
}
