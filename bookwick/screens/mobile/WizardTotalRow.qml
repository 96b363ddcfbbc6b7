import QtQuick
import Velmora

// A label at the left and its value at the right in tabular figures; `strong` for a total.
Item {
    id: row
    property string label: ""
    property string value: ""
    property bool strong: false
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)
    VText {
        id: labelText
        anchors.left: parent.left
        anchors.right: valueText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: row.label
        font.pixelSize: 13 * row.s
        font.weight: row.strong ? Font.DemiBold : Font.Normal
        color: row.strong ? AppColors.textPrimary : AppColors.textSecondary
    }
    VText {
        id: valueText
        objectName: row.objectName.length > 0 ? row.objectName + "-value" : ""
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        font.pixelSize: (row.strong ? 16 : 13) * row.s
        font.weight: row.strong ? Font.DemiBold : Font.Medium
        color: AppColors.textPrimary
    }
}
