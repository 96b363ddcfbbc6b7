pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.Shared

// Whether a bank ledger the books show overdrawn all period is a CC / OD account. Answers true for "Yes",
// false for "No", and null when dismissed (outside tap, Escape), which stores nothing.
Popup {
    id: popup
    objectName: "accountTypeDialog"
    property string title
    property string ledgerName
    property string periodText
    property string message
    property string note
    property var choice: null
    signal answered(var yes)

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 480)
    padding: 20
    onClosed: answered(choice)
    background: Rectangle { color: AppColors.surface; radius: 16; border.color: AppColors.divider }

    contentItem: Column {
        spacing: 10
        VText { objectName: "accountTypeTitle"; width: parent.width; wrapMode: Text.WordWrap; text: popup.title
                font.pixelSize: 18 * AppTypography.scale; font.bold: true }
        VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: popup.ledgerName; font.bold: true }
        VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: popup.periodText; color: AppColors.textSecondary }
        VText { font.pixelSize: 14 * AppTypography.scale; width: parent.width; wrapMode: Text.WordWrap; text: popup.message }
        VText { width: parent.width; wrapMode: Text.WordWrap; text: popup.note; color: AppColors.textSecondary
                font.pixelSize: 12 * AppTypography.scale }
        Row {
            width: parent.width
            spacing: 12
            VButton { objectName: "accountTypeNo"; width: (parent.width - 12) / 2; text: "No"
                      role: VButton.Secondary; look: FinalLooks.boxAction
                      onTapped: { popup.choice = false; popup.close() } }
            VButton { objectName: "accountTypeYes"; width: (parent.width - 12) / 2; text: "Yes"
                      role: VButton.Secondary; look: FinalLooks.boxAction
                      onTapped: { popup.choice = true; popup.close() } }
        }
    }
}
