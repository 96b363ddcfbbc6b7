import QtQuick
import QtQuick.Controls
import Velmora

// The quick box of a strip line: one line for the category's main field and "Save" beside it, which takes
// the trimmed text only while there is some and no reading is in flight.
Item {
    id: strip
    // The field as the reading gives it: key, label, say and keyboard.
    required property var field
    property bool busy: false
    signal save(string text)
    readonly property real s: AppTypography.scale
    readonly property string label: field.say ? field.say : (field.label ? field.label : field.key)
    readonly property bool canSave: !busy && box.text.trim() !== ""
    implicitHeight: Math.max(44, box.implicitHeight)
    implicitWidth: 280

    function send() {
        if (strip.canSave) strip.save(box.text.trim())
    }

    TextField {
        id: box
        objectName: "strip.field." + strip.field.key
        anchors.left: parent.left
        anchors.right: saveButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 15 * strip.s
        placeholderText: strip.label
        placeholderTextColor: AppColors.textSecondary
        color: AppColors.textPrimary
        Accessible.name: strip.label
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                          | (strip.field.keyboard === "number" ? Qt.ImhFormattedNumbersOnly : 0)
        onAccepted: strip.send()
        background: Rectangle {
            implicitHeight: 44
            radius: 10
            color: AppColors.surface
            border.width: box.activeFocus ? 2 : 1
            border.color: box.activeFocus ? AppColors.focusRing : AppColors.line
        }
    }
    VButton {
        id: saveButton
        objectName: "strip.save." + strip.field.key
        role: VButton.Primary
        look: PromptLooks.stripSave
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        active: strip.canSave
        text: "Save"
        accessibleName: "Save " + strip.label
        onTapped: strip.send()
    }
}
