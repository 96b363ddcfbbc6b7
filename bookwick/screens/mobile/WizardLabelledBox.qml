import QtQuick
import Velmora

// A label above a bordered box that holds one control. Flagged (`bad`) wins over `disabled`: the label and
// border in the flagged colour and the box in the flagged fill.
Column {
    id: field
    property string label: ""
    property bool bad: false
    property bool disabled: false
    property int lines: 1
    default property alias content: box.data
    readonly property real s: AppTypography.scale
    readonly property real innerWidth: box.width - 24
    spacing: 6
    VText {
        objectName: field.objectName.length > 0 ? field.objectName + "-label" : ""
        width: parent.width
        text: field.label
        elide: Text.ElideRight
        font.pixelSize: 12 * field.s
        font.weight: Font.DemiBold
        color: field.bad ? AppColors.dangerFg : field.disabled ? AppColors.mutedText : AppColors.textSecondary
    }
    Rectangle {
        id: box
        objectName: field.objectName.length > 0 ? field.objectName + "-box" : ""
        width: parent.width
        height: Math.max(field.lines > 1 ? 88 : 46,
                         (box.children.length > 0 ? box.children[0].implicitHeight : 0) + 20)
        radius: 10
        color: field.bad ? AppColors.dangerBg : field.disabled ? AppColors.pillBg : AppColors.surface
        border.width: 1
        border.color: field.bad ? AppColors.dangerFg : AppColors.divider
    }
}
