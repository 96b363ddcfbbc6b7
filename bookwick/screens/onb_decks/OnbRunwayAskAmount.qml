import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.OnbDecks

// The owner's figure for one payment: a number in rupees. A figure that does not read keeps the dialog
// open with its sentence and the typed text.
Popup {
    id: dialog
    objectName: "onb-runway-ask-amount"
    property string title
    property string startText
    property string hint
    property OnbRunwaySwipeState deck: null
    property string problem
    signal answered(var figure)
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 32 : 360)
    padding: 20
    background: Rectangle { radius: 16; color: AppColors.card; border.color: AppColors.border }
    onClosed: answered(undefined)
    function accept() {
        problem = deck ? deck.figureProblem(field.text) : ""
        if (problem !== "") return
        const typed = field.text
        answered(typed)
        close()
    }
    contentItem: Column {
        spacing: 12
        StyledText {
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.title
            font: AppTypography.deck(AppTypography.context, 16, 700, AppColors.ink).font
            color: AppColors.ink
        }
        TextField {
            id: field
            objectName: "onb-runway-ask-amount-field"
            width: parent.width
            text: dialog.startText
            placeholderText: dialog.hint
            inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
            // The page's body text at the text scale, not the platform's small default.
            font: AppTypography.deck(AppTypography.context, 14, 400, AppColors.ink).font
            focus: true
            color: AppColors.ink
            onAccepted: dialog.accept()
        }
        StyledText {
            objectName: "onb-runway-ask-amount-problem"
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.problem
            font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.dangerInk).font
            color: AppColors.dangerInk
        }
        Row {
            anchors.right: parent.right
            spacing: 16
            OnbTextAction { objectName: "onb-runway-ask-amount-cancel"; label: "Cancel"; onTapped: dialog.close() }
            OnbTextAction { objectName: "onb-runway-ask-amount-use"; label: "Use this"; onTapped: dialog.accept() }
        }
    }
}
