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
            readonly property bool on: sheet.n.textListening
            text: on ? "Stop listening" : "Speak the item"
            Accessible.name: text
            VToolTip { text: mic.text; visible: mic.hovered }
            // A mic (a capsule on a stand) while idle, a stop square while listening.
            contentItem: Item {
                implicitWidth: 54
                implicitHeight: 54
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
            }
            background: Rectangle {
                implicitWidth: 54
                implicitHeight: 54
                radius: 27
                color: mic.on ? AppColors.brandInk : AppColors.infoBg
                Behavior on color { ColorAnimation { duration: 200 } }
                border.width: mic.visualFocus ? 2 : 1
                border.color: mic.visualFocus ? AppColors.focusRing : AppColors.infoBg
            }
            onClicked: sheet.n.textMic()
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
