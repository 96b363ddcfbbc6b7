import QtQuick
import Velmora

// A labelled field that opens a picker: caption over a 38-high box with the value and a trailing icon.
// Red while its key is flagged; grey when disabled; the value grey when it is a placeholder (muted).
Column {
    id: field
    property string label
    property string value
    property string icon: "\u25BE"
    property bool disabled: false
    property bool muted: false
    property bool flagged: false
    signal tapped()
    readonly property real s: AppTypography.scale
    spacing: 4

    VText {
        text: field.label
        color: field.flagged ? AppColors.dangerFg : field.disabled ? AppColors.mutedText : AppColors.textSecondary
        font.pixelSize: 11 * field.s
        font.weight: Font.Medium
    }
    Rectangle {
        objectName: field.objectName + "Box"
        width: field.width
        height: Math.max(38, valueText.implicitHeight + 12)
        radius: 8
        color: field.flagged ? AppColors.dangerBg : field.disabled ? AppColors.pillBg : AppColors.surface
        border.color: field.flagged ? AppColors.dangerFg : AppColors.line
        activeFocusOnTab: !field.disabled
        Keys.onSpacePressed: field.tapped()
        VFocusRing {}
        VText {
            id: valueText
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: iconText.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: field.value
            color: field.disabled || field.muted ? AppColors.textSecondary : AppColors.textPrimary
            font.pixelSize: 13 * field.s
            font.weight: Font.Medium
        }
        VText {
            id: iconText
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: field.icon
            color: AppColors.textSecondary
            font.pixelSize: 13 * field.s
        }
        TapHandler { enabled: !field.disabled; onTapped: field.tapped() }
    }
}
