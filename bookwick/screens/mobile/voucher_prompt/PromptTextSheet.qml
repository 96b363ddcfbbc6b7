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
        VButton {
            id: mic
            objectName: "textSheet.mic"
            role: VButton.Icon
            look: PromptLooks.mic
            visible: sheet.n.textMicShown
            anchors.right: parent.right
            readonly property bool on: sheet.n.textListening
            minWidth: 54
            minHeight: 54
            fill: mic.on ? AppColors.brandInk : AppColors.infoBg
            borderColor: AppColors.infoBg
            fillDuration: 200
            text: on ? "Stop listening" : "Speak the item"
            tip: text
            // A mic (a capsule on a stand) while idle, a stop square while listening.
            Rectangle {
                visible: mic.on
                anchors.centerIn: parent
                width: 14; height: 14; radius: 2
                color: "white"
            }
            Rectangle {
                visible: !mic.on
                anchors.horizontalCenter: parent.horizontalCenter
                y: 15
                width: 10; height: 17; radius: 5
                color: AppColors.brandInk
            }
            Rectangle {
                visible: !mic.on
                anchors.horizontalCenter: parent.horizontalCenter
                y: 34
                width: 2; height: 5
                color: AppColors.brandInk
            }
            onTapped: sheet.n.textMic()
        }
    }
    VButton {
        role: VButton.Primary
        look: PromptLooks.sheet
        objectName: "textSheet.use"
        width: parent.width
        text: sheet.n.textButton
        active: sheet.n.textCanUse
        onTapped: sheet.n.useText()
    }
}
