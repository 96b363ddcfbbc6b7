import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.OnboardingKit

// The labelled text field that OnbField and MobField are: the label, a gap, the field with a leading icon
// and an outline by state (grey 1 idle, blue 1.5 focused, red 1 with an error, red 1.5 focused with one),
// and the error under it. No autocorrection or suggestions. The two kits set the measures below.
//   label; text (the field's text); icon (WsIcon name); hint; obscure; enabled; trailing (items at the
//   field's end, e.g. a show/hide button); validator (function(text) giving an error text or ""/null: run
//   by validate(), never while typing); submit(text) (signal: the Enter key); keyboardType (input
//   method hints); errorText (the error shown; validate() sets it, a screen may set it too);
//   changed(text) (signal: every edit); fieldName (the text input's objectName); hintFits (false): a long hint
//   shrinks to fit in place of being cut.
Column {
    id: field
    objectName: "onbFormField"
    property string label: ""
    property alias text: input.text
    property string icon: ""
    property string hint: ""
    // A hint that must be read whole (an example to copy) shrinks to fit rather than being cut.
    property bool hintFits: false
    property bool obscure: false
    property alias trailing: trailingSlot.data
    property var validator: null
    signal submit(string text)
    signal changed(string text)
    property int keyboardType: Qt.ImhNone
    property string errorText: ""
    property alias fieldName: input.objectName
    readonly property alias input: input
    // The kit's measures.
    property real labelSize: 12
    property real labelGap: 7
    property color fill: AppColors.fieldFill
    property real radius: 11
    property real padX: 14
    property real padY: 14
    property real iconSlot: 40
    property real errorSize: 11.5
    readonly property var outline: Onb.fieldBorder(input.activeFocus, errorText !== "")

    // Runs the validator; true when it found nothing to say.
    function validate() {
        const said = typeof validator === "function" ? validator(input.text) : ""
        errorText = said ? String(said) : ""
        return errorText === ""
    }

    width: parent ? parent.width : implicitWidth
    spacing: 0

    OnbText {
        objectName: "onbFieldLabel"
        width: field.width
        text: field.label
        textStyle: AppTypography.text(field.labelSize, { color: AppColors.onboardingMuted, weight: 600 })
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: field.labelGap }
    TextField {
        id: input
        objectName: "onbFieldInput"
        width: field.width
        enabled: field.enabled
        font.family: "Inter"
        font.pixelSize: 14 * AppTypography.scale
        color: AppColors.textPrimary
        selectionColor: AppColors.brand
        selectedTextColor: AppColors.white
        leftPadding: field.icon !== "" ? field.iconSlot : field.padX
        rightPadding: field.padX + trailingSlot.width
        topPadding: field.padY
        bottomPadding: field.padY
        selectByMouse: true
        echoMode: field.obscure ? TextInput.Password : TextInput.Normal
        inputMethodHints: field.keyboardType | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                          | (field.obscure ? Qt.ImhSensitiveData : Qt.ImhNone)
        background: Rectangle {
            objectName: "onbFieldBox"
            radius: field.radius
            color: field.fill
            border.width: field.outline.width
            border.color: field.outline.color
            Behavior on border.color { ColorAnimation { duration: 160 } }
        }
        WsIcon {
            objectName: "onbFieldIcon"
            visible: field.icon !== ""
            x: (field.iconSlot - size) / 2
            anchors.verticalCenter: parent.verticalCenter
            name: field.icon
            size: 16
            color: AppColors.faint
        }
        // The hint in the kit's faint grey, which the field's own placeholder cannot take.
        OnbText {
            objectName: "onbFieldHint"
            visible: input.text === "" && input.preeditText === ""
            x: input.leftPadding
            width: Math.max(0, input.width - input.leftPadding - input.rightPadding)
            anchors.verticalCenter: parent.verticalCenter
            text: field.hint
            textStyle: AppTypography.text(14, { color: AppColors.faint })
            elide: Text.ElideRight
            maximumLineCount: 1
            fontSizeMode: field.hintFits ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 9
        }
        Item {
            id: trailingSlot
            objectName: "onbFieldTrailing"
            anchors.right: parent.right
            anchors.rightMargin: children.length > 0 ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
        onTextEdited: field.changed(text)
        onAccepted: field.submit(text)
    }
    Item { width: 1; height: field.errorText !== "" ? 6 : 0 }
    OnbText {
        objectName: "onbFieldError"
        visible: field.errorText !== ""
        width: field.width
        text: field.errorText
        textStyle: AppTypography.text(field.errorSize, { color: AppColors.errorRed })
        wrapMode: Text.Wrap
    }
}
