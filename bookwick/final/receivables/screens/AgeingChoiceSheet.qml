pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// A choice of the ageing screen (bill matching, age basis) as a bottom sheet: each option with a radio mark
// on the current one; answered(value) with the pick, nothing when dismissed.
//   title; options: a list of { key, label, value, subtitle }; current: the value in force.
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
        StyledText { objectName: "ageing-choice-title"; role: "reportTitle"; text: sheet.title }
        Repeater {
            model: sheet.options
            delegate: Item {
                id: optionDelegate
                required property var modelData
                objectName: modelData.key
                width: sheet.width - 32
                height: Math.max(52, texts.implicitHeight + 16)
                property real radius: 8
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    StyledText {
                        role: "reportAction"; tint: AppColors.accent
                        text: optionDelegate.modelData.value === sheet.current ? "◉" : "○"
                    }
                    Column {
                        id: texts
                        width: sheet.width - 80
                        StyledText { role: "reportBody"; width: parent.width; wrapMode: Text.Wrap; text: optionDelegate.modelData.label }
                        StyledText {
                            visible: text !== ""
                            role: "caption"; width: parent.width; wrapMode: Text.Wrap
                            text: optionDelegate.modelData.subtitle
                        }
                    }
                }
                VTapArea {
                    Accessible.name: optionDelegate.modelData.label
                    onTapped: { sheet.answered(optionDelegate.modelData.value); sheet.close() }
                }
            }
        }
    }
}
