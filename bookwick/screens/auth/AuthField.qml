import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.SignIn

// A labelled text field of the sign-in screens: a small label, then a filled, outlined field with a
// leading icon and a hint; the outline is grey, blue while focused, red with an error, which shows under
// the field. No autocorrection or suggestions; it never takes the focus by itself.
//   label; text (the screen's text; `input.text` is what is typed); icon (WsIcon name); hint; hidden (the text is hidden); trailing
//   (items at the end, an AuthEye in practice); keyboardType (input method hints); submitted() on the
//   keyboard's submit key; edited(text) on every edit; errorText (the screen's validation
//   message); enabled; fieldName (the text input's objectName).
Column {
    id: field
    objectName: "authField"
    property string label
    property string text
    property string icon
    property string hint
    property bool hidden: false
    property alias trailing: trailingSlot.data
    property int keyboardType: Qt.ImhNone
    signal submitted()
    signal edited(string text)
    property string errorText
    property alias fieldName: input.objectName
    readonly property alias input: input
    // Shorter under the phone kit's compact marker.
    readonly property bool compact: {
        for (let p = field.parent; p; p = p.parent)
            if (p.mobCompactMarker === true) return true
        return false
    }
    spacing: 6

    VText {
        objectName: "authFieldLabel"
        width: field.width
        text: field.label
        font.pixelSize: 13 * AppTypography.scale
        font.weight: Font.DemiBold
        color: AppColors.textBody
        wrapMode: Text.Wrap
    }
    Rectangle {
        id: box
        objectName: "authFieldBox"
        width: field.width
        height: Math.max(field.compact ? 44 : 50, input.implicitHeight)
        radius: 12
        color: field.enabled ? AppColors.surface : AppColors.pillBg
        border.width: input.activeFocus ? 1.5 : 1
        border.color: AuthUi.fieldBorder(input.activeFocus, field.errorText !== "", AuthUi.dark)

        WsIcon {
            id: lead
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 18
            color: AuthUi.muted
            visible: field.icon !== ""
        }
        TextInput {
            id: input
            objectName: "authFieldInput"
            x: lead.visible ? lead.x + lead.width + 10 : 14
            width: trailingSlot.x - x - 6
            anchors.verticalCenter: parent.verticalCenter
            text: field.text
            enabled: field.enabled
            clip: true
            font.family: "Inter"
            font.pixelSize: 15 * AppTypography.scale
            color: AppColors.textPrimary
            selectionColor: AuthUi.accent
            selectedTextColor: "white"
            selectByMouse: true
            echoMode: field.hidden ? TextInput.Password : TextInput.Normal
            inputMethodHints: field.keyboardType | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                              | (field.hidden ? Qt.ImhSensitiveData | Qt.ImhHiddenText : 0)
            activeFocusOnTab: true
            // The screen owns the text: an edit goes to it through edited() and comes back through `text`.
            onTextEdited: field.edited(text)
            onAccepted: field.submitted()
            VText {
                objectName: "authFieldHint"
                visible: input.text === "" && input.preeditText === ""
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: field.hint
                color: AuthUi.muted
                font.pixelSize: 15 * AppTypography.scale
                elide: Text.ElideRight
            }
        }
        Row {
            id: trailingSlot
            x: parent.width - width - (width > 0 ? 4 : 10)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    VText {
        objectName: "authFieldError"
        visible: field.errorText !== ""
        width: field.width
        text: field.errorText
        color: AuthUi.dangerInk
        font.pixelSize: 12.5 * AppTypography.scale
        wrapMode: Text.Wrap
    }
}
