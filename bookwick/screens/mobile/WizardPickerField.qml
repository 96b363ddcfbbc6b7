import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// A label above a tappable one-line box holding the value (cut with an ellipsis) and an icon at the right.
// `muted` draws a placeholder value; `bad` the flagged look.
Column {
    id: field
    property string label: ""
    property string value: ""
    property string icon: "▾"
    property bool muted: false
    property bool bad: false
    signal tapped()
    readonly property real s: AppTypography.scale
    spacing: 6
    VText {
        objectName: field.objectName.length > 0 ? field.objectName + "-label" : ""
        width: parent.width
        text: field.label
        elide: Text.ElideRight
        font.pixelSize: 12 * field.s
        font.weight: Font.DemiBold
        color: field.bad ? AppColors.dangerFg : AppColors.textSecondary
    }
    VButton {
        id: box
        objectName: field.objectName.length > 0 ? field.objectName + "-box" : ""
        role: VButton.Secondary
        look: MobileLooks.pickerBox
        width: parent.width
        minHeight: Math.max(46, valueText.implicitHeight + 22)
        fill: field.bad ? AppColors.dangerBg : AppColors.surface
        borderColor: field.bad ? AppColors.dangerFg : AppColors.divider
        accessibleName: field.label
        onTapped: field.tapped()
        VText {
            id: valueText
            objectName: field.objectName.length > 0 ? field.objectName + "-value" : ""
            anchors.left: parent.left
            anchors.leftMargin: box.padding
            anchors.right: mark.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: field.value
            elide: Text.ElideRight
            font.pixelSize: 15 * field.s
            color: field.bad ? AppColors.dangerFg : field.muted ? AppColors.mutedText : AppColors.textPrimary
        }
        VText {
            id: mark
            anchors.right: parent.right
            anchors.rightMargin: box.padding
            anchors.verticalCenter: parent.verticalCenter
            text: field.icon
            font.pixelSize: 17 * field.s
            color: field.bad ? AppColors.dangerFg : AppColors.textSecondary
        }
    }
}
