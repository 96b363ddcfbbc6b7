import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit

// A labelled one-line field of a dialog; it takes the keyboard focus as soon as it is shown.
// Properties: label (capitals), text (the field's text; the screen owns it), hint, help (optional),
// keyboardType (input method hints; plain text by default), edited(text) on every edit,
// submitted(text) on the done key, fieldName (the text field's objectName).
Column {
    id: field
    objectName: "ws-dialog-field"
    property string label
    property alias text: input.text
    property string hint
    property string help
    property int keyboardType: Qt.ImhNone
    signal edited(string text)
    signal submitted(string text)
    property alias fieldName: input.objectName
    readonly property alias input: input
    spacing: 7

    WsFieldLabel { width: field.width; label: field.label }
    TextField {
        id: input
        objectName: "ws-dialog-input"
        width: field.width
        font.family: "Inter"
        font.pixelSize: 14 * AppTypography.scale
        font.weight: Font.DemiBold
        color: AppColors.textPrimary
        EnterKey.type: Qt.EnterKeyDone
        leftPadding: 14
        rightPadding: 14
        topPadding: 13
        bottomPadding: 13
        selectByMouse: true
        inputMethodHints: field.keyboardType | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        background: Rectangle {
            radius: 11
            color: AppColors.surface
            border.width: input.activeFocus ? 1.5 : 1
            border.color: input.activeFocus ? (AccentScope.scoped ? AccentScope.color : WsPaint.accent) : AppColors.divider
            Behavior on border.color { ColorAnimation { duration: 200 } }
        }
        // The hint is lighter than the text, which the field's own placeholder cannot be.
        VText {
            objectName: "ws-dialog-field-hint"
            visible: input.text === "" && input.preeditText === ""
            x: input.leftPadding
            width: input.width - input.leftPadding - input.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            text: field.hint
            color: AppColors.textSecondary
            font.pixelSize: 14 * AppTypography.scale
            elide: Text.ElideRight
        }
        onTextEdited: field.edited(text)
        onAccepted: field.submitted(text)
    }
    VText {
        objectName: "ws-dialog-field-help"
        visible: field.help !== ""
        width: field.width
        text: field.help
        color: AppColors.textSecondary
        font.pixelSize: 11.5 * AppTypography.scale
        lineHeight: 1.35
        wrapMode: Text.Wrap
    }
    onVisibleChanged: if (visible) input.forceActiveFocus()
    Component.onCompleted: if (visible) input.forceActiveFocus()
}
