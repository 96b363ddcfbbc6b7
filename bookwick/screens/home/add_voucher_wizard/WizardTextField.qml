import QtQuick
import QtQuick.Controls
import Velmora

// A labelled text box in the wizard's borderless input look. Red while its key is flagged. With `numeric` it
// keeps only the leading number of what is typed, with at most three decimals.
Column {
    id: field
    property string label
    property string text
    property string hint
    property bool enabled: true
    property bool flagged: false
    property bool numeric: false
    property int lines: 1
    property var filter: null
    signal edited(string text)
    readonly property real s: AppTypography.scale
    spacing: 4

    VText {
        text: field.label
        color: field.flagged ? AppColors.dangerFg : !field.enabled ? AppColors.mutedText : AppColors.textSecondary
        font.pixelSize: 11 * field.s
        font.weight: Font.Medium
    }
    Rectangle {
        objectName: field.objectName + "Box"
        width: field.width
        height: field.lines === 1 ? Math.max(38, input.implicitHeight + 12) : Math.max(field.lines * 19 + 20, input.implicitHeight + 12)
        radius: 8
        color: field.flagged ? AppColors.dangerBg : !field.enabled ? AppColors.pillBg : AppColors.surface
        border.color: field.flagged ? AppColors.dangerFg : AppColors.line
        TextField {
            id: input
            objectName: field.objectName + "Input"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            y: field.lines === 1 ? (parent.height - height) / 2 : 6
            enabled: field.enabled
            text: field.text
            placeholderText: field.hint
            placeholderTextColor: AppColors.mutedText
            background: null
            padding: 0
            font.pixelSize: 13 * field.s
            font.weight: Font.Medium
            color: field.enabled ? AppColors.textPrimary : AppColors.mutedText
            inputMethodHints: (field.numeric ? Qt.ImhFormattedNumbersOnly : 0) | Qt.ImhNoPredictiveText
            onTextEdited: {
                const kept = field.numeric && field.filter ? field.filter(text) : text
                // Edited, not assigned: an assignment would cut the box off from the value it shows, and a
                // later value (another line's, a prompt's) would never reach it.
                if (kept !== text) {
                    remove(0, length)
                    insert(0, kept)
                }
                field.edited(kept)
            }
        }
    }
}
