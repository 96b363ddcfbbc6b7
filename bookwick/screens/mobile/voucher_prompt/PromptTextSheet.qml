import QtQuick
import QtQuick.Controls
import Velmora

// The text sheet: the title and its note, the field (the hint when empty), a microphone when the sheet has
// a voice input, and "Use this" while the trimmed text is not empty.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.textSheet"
    required property var viewState
    readonly property var n: viewState.sheets
    visible: n.textOpen
    title: n.textTitle
    sub: n.textNote
    closeKey: "sheet.text.close"
    onClosed: n.closeText()

    // The microphone goes under the field, so a long hint keeps the whole width.
    Column {
        width: parent.width
        spacing: 8
        TextField {
            id: field
            objectName: "textSheet.field"
            width: parent.width
            font.pixelSize: 17 * sheet.s
            text: sheet.n.textValue
            placeholderText: sheet.n.textHint
            placeholderTextColor: AppColors.textSecondary
            color: AppColors.textPrimary
            onTextEdited: sheet.n.textValue = text
            onAccepted: sheet.n.useText()
            background: Rectangle {
                implicitHeight: 52
                radius: 10
                color: AppColors.surface
                border.width: field.activeFocus ? 2 : 1
                border.color: field.activeFocus ? AppColors.focusRing : AppColors.line
            }
        }
        Button {
            id: mic
            objectName: "textSheet.mic"
            visible: sheet.n.textMicShown
            anchors.right: parent.right
            text: "Speak"
            Accessible.name: "Speak"
            contentItem: VText {
                text: mic.text
                font.pixelSize: 14 * sheet.s
                font.weight: Font.Bold
                color: AppColors.brandInk
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 72
                implicitHeight: 52
                radius: 26
                color: AppColors.infoBg
                border.width: mic.visualFocus ? 2 : 0
                border.color: AppColors.focusRing
            }
            onClicked: sheet.n.textMic()
        }
    }
    PromptSheetButton {
        objectName: "textSheet.use"
        width: parent.width
        text: sheet.n.textButton
        run: sheet.n.textCanUse ? function() { sheet.n.useText() } : null
    }
}
