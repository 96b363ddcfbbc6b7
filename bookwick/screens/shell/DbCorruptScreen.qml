import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Shell
import Velmora.AppWide

// The only screen when the app database cannot be read; the way on is a confirmed reset.
// Its page is light in either theme, so every colour on it is the light theme's.
Rectangle {
    id: page
    objectName: "dbCorruptScreen"
    color: AppColors.backgroundFor(false)
    property alias screenState: viewState
    readonly property color warning: AppColors.negativeRed
    // White reads at 3.8:1 on the warning colour; the filled buttons take the deeper error red.
    readonly property color warningFill: AppColors.error
    readonly property color ink: AppColors.textPrimaryFor(false)
    readonly property color mutedInk: AppColors.textSecondaryFor(false)

    DbCorruptScreenState { id: viewState }
    Component.onCompleted: viewState.start()

    // Drawn through the app's empty state; while the question is open or the reset runs there is no action.
    EmptyState {
        anchors.fill: parent
        icon: "⚠"
        title: "Local data is unreadable"
        message: "Velmora couldn't open its local database. This usually means the file was corrupted by a forced shutdown or disk issue. Resetting will erase local data only — your Tally company data is unaffected and can be re-synced."
        actionLabel: "Reset local data"
        action: viewState.resetting || viewState.confirming ? null : function() { viewState.requestReset() }
        accent: page.warning
        actionFill: page.warningFill
        ink: page.ink
        mutedInk: page.mutedInk
        titleName: "dbCorruptTitle"
        messageName: "dbCorruptText"
        actionName: "resetLocalDataButton"

        VText {
            objectName: "resetRunning"
            visible: viewState.resetting
            width: parent.width
            topPadding: 20
            horizontalAlignment: Text.AlignHCenter
            text: "Resetting…"
            font.pixelSize: 13 * AppTypography.scale
            color: page.mutedInk
        }
        // The confirmation: nothing is deleted before the user says so here.
        Column {
            objectName: "resetConfirmation"
            visible: viewState.confirming
            width: parent.width
            topPadding: 20
            spacing: 12
            VText {
                objectName: "resetConfirmText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Erase the local database on this computer? Your Tally company data is not touched."
                font.pixelSize: 13 * AppTypography.scale
                color: page.ink
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                // The page keeps its light palette in either theme.
                VButton {
                    objectName: "resetCancelButton"
                    role: VButton.Secondary
                    text: "Cancel"
                    color: page.ink
                    fill: AppColors.surfaceFor(false)
                    borderColor: AppColors.lineFor(false)
                    onTapped: viewState.cancelReset()
                }
                // The main choice erases: filled in the page's warning colour.
                VButton {
                    objectName: "resetConfirmButton"
                    role: VButton.Primary
                    fill: page.warningFill
                    text: "Erase and restart"
                    onTapped: viewState.confirmReset()
                }
            }
        }
    }
}
