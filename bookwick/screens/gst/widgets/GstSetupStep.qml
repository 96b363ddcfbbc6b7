pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Gst

// One numbered step of the set-up note: its number in a small filled circle, its text, then (optional) a
// box of label and value rows the user can select and copy, then (optional) a small note.
//   number; text; values ([{label, value}]); note.
Item {
    id: step
    property int number: 1
    property string text
    property var values: []
    property string note
    readonly property real s: AppTypography.scale
    implicitHeight: content.implicitHeight

    Rectangle {
        id: badge
        y: 1
        width: 20
        height: 20
        radius: 10
        color: AppColors.gstWaiting
        VText {
            anchors.centerIn: parent
            text: step.number
            color: AppColors.gstWaitingInk
            font.pixelSize: 11 * step.s
            font.weight: Font.Bold
        }
    }
    Column {
        id: content
        x: badge.width + 8
        width: step.width - x
        spacing: 0
        VText {
            objectName: "gstSetupStepText"
            width: parent.width
            text: step.text
            color: AppColors.textPrimary
            font.pixelSize: 12.5 * step.s
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: step.values.length > 0 ? 6 : 0 }
        Rectangle {
            visible: step.values.length > 0
            width: parent.width
            height: visible ? valueRows.implicitHeight + 16 : 0
            radius: 8
            color: AppColors.surface
            border.width: 1
            border.color: AppColors.divider
            Column {
                id: valueRows
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 4
                // Two fixed rows: a Repeater over the short list the step is given.
                Repeater {
                    model: step.values
                    Row {
                        id: rowDelegate
                        required property var modelData
                        width: valueRows.width
                        spacing: 10
                        VText {
                            id: valueLabel
                            width: 36
                            text: rowDelegate.modelData.label
                            color: AppColors.textSecondary
                            font.pixelSize: 12 * step.s
                            font.weight: Font.Bold
                        }
                        TextEdit {
                            objectName: "gstSetupValue"
                            width: valueRows.width - valueLabel.width - 10
                            text: rowDelegate.modelData.value
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            color: AppColors.textPrimary
                            selectionColor: AppColors.faded(AppColors.gstAccent, 0.35)
                            font.family: AppTypography.monoFamily
                            font.pixelSize: 12 * step.s
                        }
                    }
                }
            }
        }
        Item { width: 1; height: step.note === "" ? 0 : (step.values.length > 0 ? 5 : 2) }
        VText {
            objectName: "gstSetupStepNote"
            visible: step.note !== ""
            width: parent.width
            text: step.note
            color: AppColors.textSecondary
            font.pixelSize: 11 * step.s
            wrapMode: Text.Wrap
        }
    }
}
