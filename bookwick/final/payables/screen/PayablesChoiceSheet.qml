pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// A choice of a payables page (the payment order) as a sheet: each option with a radio mark on the current
// one; answered(value) with the pick, the current one included, nothing when dismissed.
//   title; options: a list of { key, label, value }; current: the value in force.
BottomSheet {
    id: sheet
    property string title
    property var options: []
    property string current
    signal answered(string value)

    // Made with the sheet (not deferred), so its parts may have ids.
    contentItem: sheet.bodyItem
    readonly property Item bodyItem: Column {
        padding: 16
        spacing: 4
        StyledText { objectName: "payables-choice-title"; role: "reportTitle"; text: sheet.title }
        Repeater {
            model: sheet.options
            delegate: Item {
                id: optionDelegate
                required property var modelData
                objectName: modelData.key
                width: sheet.width - 32
                height: Math.max(52, label.implicitHeight + 16)
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    StyledText { role: "reportAction"; tint: AppColors.accent; text: optionDelegate.modelData.value === sheet.current ? "◉" : "○" }
                    StyledText { id: label; role: "reportBody"; width: sheet.width - 80; wrapMode: Text.Wrap; text: optionDelegate.modelData.label }
                }
                VTapArea {
                    Accessible.name: optionDelegate.modelData.label
                    onTapped: { sheet.answered(optionDelegate.modelData.value); sheet.close() }
                }
            }
        }
    }
}
