pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// Label and value lines over a line model: the label in a fixed column, the value selectable; a heading line
// is a block's title in small capitals; a line with neither label nor value is a divider.
//   model (a GstPhoneLineModel).
Column {
    id: kv
    property var model
    readonly property real s: AppTypography.scale
    width: parent ? parent.width : implicitWidth
    spacing: 6
    Repeater {
        model: kv.model
        delegate: Item {
            id: line
            required property string label
            required property string value
            required property bool heading
            readonly property bool divider: !heading && label === "" && value === ""
            width: kv.width
            height: divider ? 13 : heading ? headingText.implicitHeight + 10
                    : Math.max(labelText.implicitHeight, valueText.implicitHeight)
            Rectangle {
                visible: line.divider
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width; height: 1
                color: AppColors.divider
            }
            VText {
                id: headingText
                visible: line.heading
                y: 10
                text: line.label
                font.pixelSize: 12 * kv.s
                font.weight: Font.DemiBold
                font.letterSpacing: 0.6
                color: AppColors.textSecondary
            }
            VText {
                id: labelText
                visible: !line.heading && !line.divider
                width: 130 * kv.s
                text: line.label
                wrapMode: Text.Wrap
                font.pixelSize: 13 * kv.s
                color: AppColors.textSecondary
            }
            TextEdit {
                id: valueText
                visible: !line.heading && !line.divider
                x: labelText.width + 8
                width: parent.width - x
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: line.value
                font.family: "Inter"
                font.pixelSize: 13.5 * kv.s
                color: AppColors.textPrimary
            }
        }
    }
}
