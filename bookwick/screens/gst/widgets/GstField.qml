import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// A labelled one-line field of the GST sheets, with no autocorrection or suggestions.
//   label; text (the state owns it: set it, and hear edits through edited(text)); placeholder; hint (the line
//   under it; empty: none); hidden (characters drawn as "•"); withEye (a trailing eye button that sends eyeTapped();
//   its icon is the crossed eye while the characters show); submitted()
//   on the Enter key; fieldName (the text field's objectName).
Column {
    id: field
    property string label
    property string text
    property string placeholder
    property string hint
    property bool hidden: false
    property bool withEye: false
    signal eyeTapped()
    signal edited(string text)
    signal submitted()
    property alias fieldName: input.objectName
    readonly property alias input: input
    spacing: 6
    // The state's text reaches the field also after typing (a save empties it).
    onTextChanged: if (input.text !== field.text) input.text = field.text
    Component.onCompleted: input.text = field.text

    VText {
        width: field.width
        text: field.label
        color: AppColors.textPrimary
        font.pixelSize: 12.5 * AppTypography.scale
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    TextField {
        id: input
        objectName: "gstFieldInput"
        width: field.width
        enabled: field.enabled
        placeholderText: field.placeholder
        placeholderTextColor: AppColors.textSecondary
        echoMode: field.hidden ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        font.family: AppTypography.family
        font.pixelSize: 14 * AppTypography.scale
        color: AppColors.textPrimary
        selectByMouse: true
        leftPadding: 12
        rightPadding: field.withEye ? eyeButton.width + 16 : 12
        topPadding: 10
        bottomPadding: 10
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData
        onTextEdited: field.edited(text)
        Keys.onReturnPressed: field.submitted()
        Keys.onEnterPressed: field.submitted()
        background: Rectangle {
            radius: 10
            color: input.enabled ? AppColors.surface : AppColors.pillBg
            border.width: input.activeFocus ? 1.5 : 1
            border.color: input.activeFocus ? (AccentScope.scoped ? AccentScope.color : AppColors.focusRing)
                                            : AppColors.divider
        }
        WsInkSurface {
            id: eyeButton
            objectName: field.fieldName + "-eye"
            visible: field.withEye
            enabled: field.enabled
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: 15
            onClicked: field.eyeTapped()
            WsIcon {
                anchors.centerIn: parent
                name: field.hidden ? "visibility" : "visibility-off"
                size: 18
                color: AppColors.textSecondary
            }
        }
    }
    VText {
        objectName: field.fieldName + "-hint"
        visible: field.hint !== ""
        width: field.width
        text: field.hint
        color: AppColors.textSecondary
        font.pixelSize: 11.5 * AppTypography.scale
        wrapMode: Text.Wrap
    }
}
