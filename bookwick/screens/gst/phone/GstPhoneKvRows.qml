import QtQuick
import Velmora

// Label and value lines: the label in a fixed column, the value selectable; an entry without a label is a divider.
//   rows ([{label, value}]).
Column {
    id: kv
    property var rows: []
    readonly property real s: AppTypography.scale
    width: parent ? parent.width : implicitWidth
    spacing: 6
    Repeater {
        model: kv.rows
        delegate: Item {
            id: line
            required property var modelData
            width: kv.width
            height: modelData.label === "" ? 13 : Math.max(labelText.implicitHeight, valueText.implicitHeight)
            Rectangle {
                visible: line.modelData.label === ""
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width; height: 1
                color: AppColors.divider
            }
            VText {
                id: labelText
                visible: line.modelData.label !== ""
                width: 130 * kv.s
                text: line.modelData.label
                wrapMode: Text.Wrap
                font.pixelSize: 13 * kv.s
                color: AppColors.textSecondary
            }
            TextEdit {
                id: valueText
                visible: line.modelData.label !== ""
                x: labelText.width + 8
                width: parent.width - x
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: line.modelData.value
                font.family: "Inter"
                font.pixelSize: 13.5 * kv.s
                color: AppColors.textPrimary
            }
        }
    }
}
