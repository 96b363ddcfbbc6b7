pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.SignIn

// The six-digit code input: six boxes of equal width under one invisible text field that takes what is
// typed or pasted. What is kept, when a code is reported and how each box looks are AuthCodeInput's rules.
//   code (an AuthCodeInput the screen owns); enabled.
Column {
    id: field
    objectName: "authCodeField"
    property AuthCodeInput code
    readonly property real gap: 8
    spacing: 8

    Item {
        id: row
        width: field.width
        height: Math.max(56, digitsMetrics.height + 20)
        TextMetrics { id: digitsMetrics; font.pixelSize: 22 * AppTypography.scale; font.bold: true; text: "8" }

        Repeater {
            // Six fixed boxes: not a list that grows.
            model: field.code ? field.code.boxes : []
            delegate: Rectangle {
                id: box
                required property int index
                required property var model
                readonly property var look: AuthUi.codeBox(model.filled, model.active, AuthUi.dark)
                objectName: "authCodeBox" + index
                x: index * (width + field.gap)
                width: (row.width - 5 * field.gap) / 6
                height: row.height
                radius: 12
                color: look.fill
                border.width: look.edgeWidth
                border.color: look.edge
                VText {
                    anchors.centerIn: parent
                    text: box.model.digit
                    font.pixelSize: 22 * AppTypography.scale
                    font.bold: true
                    color: AppColors.textPrimary
                }
            }
        }
        TextInput {
            id: input
            objectName: "authCodeInput"
            anchors.fill: parent
            opacity: 0
            enabled: field.enabled && !!field.code && field.code.enabled
            cursorVisible: false
            selectByMouse: false
            persistentSelection: false
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            EnterKey.type: Qt.EnterKeyDone
            onTextEdited: {
                if (!field.code) return
                const kept = field.code.edit(text)
                if (text !== kept) text = kept
            }
            onActiveFocusChanged: if (field.code) field.code.focused = activeFocus
        }
        // The controller is the one text: a text the program sets (a clear after a refusal) shows here.
        Connections {
            target: field.code
            function onTextChanged() { if (input.text !== field.code.text) input.text = field.code.text }
        }
    }
    VText {
        objectName: "authCodeError"
        visible: !!field.code && field.code.errorText !== ""
        width: field.width
        text: field.code ? field.code.errorText : ""
        color: AuthUi.dangerInk
        font.pixelSize: 12.5 * AppTypography.scale
        wrapMode: Text.Wrap
    }
    Component.onCompleted: {
        if (code) input.text = code.text
        if (enabled) input.forceActiveFocus()
    }
}
