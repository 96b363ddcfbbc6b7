import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerSnapshot

// Asks for a number for one call or chat; answered(number) with the trimmed entry, or "" when cancelled.
Popup {
    id: dialog
    objectName: "contactNumberDialog"
    property string kind: "call"
    signal answered(string number)
    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 420)
    closePolicy: Popup.CloseOnEscape
    property bool done: false
    onClosed: { if (!done) answered(""); release.restart() }
    // The typed number is kept nowhere: the field lets go of it a second after the dialog closes.
    Timer { id: release; objectName: "contactNumberRelease"; interval: 1000; onTriggered: field.clear() }
    SnapshotNumberCheck { id: check }
    Column {
        width: parent.width
        spacing: 8
        StyledText { width: parent.width; wrapMode: Text.Wrap; role: "title"; text: check.titleFor(dialog.kind) }
        StyledText { width: parent.width; wrapMode: Text.Wrap; role: "caption"; text: "Enter or paste a number from your contacts. It is used only this time." }
        TextField {
            id: field
            objectName: "contactNumberField"
            width: parent.width
            placeholderText: check.placeholderFor(dialog.kind)
            inputMethodHints: Qt.ImhDialableCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            // The page's body text at the text scale, not the platform's small default.
            font: AppTypography.reportBody(AppTypography.context).font
        }
        StyledText { id: error; objectName: "contactNumberError"; visible: false; role: "caption"; text: "Enter a complete phone number." }
        Row {
            spacing: 8
            VButton { role: VButton.Footer; width: parent ? parent.width : implicitWidth; font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font; color: AppColors.accent; objectName: "contactNumberCancel"; text: "Cancel"; onTapped: dialog.close() }
            VButton {
                role: VButton.Footer
                width: parent ? parent.width : implicitWidth
                font: AppTypography.reportAction(AppTypography.context, AppColors.accent).font
                color: AppColors.accent
                objectName: "contactNumberContinue"
                text: "Continue"
                onTapped: {
                    if (!check.accepts(dialog.kind, field.text)) { error.visible = true; return }
                    const number = field.text.trim()
                    dialog.done = true
                    dialog.answered(number)
                    dialog.close()
                }
            }
        }
    }
}
