pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.CustomerAnalysis

// The item (and unit) an item report answers for; a pick reads the report again for it.
//   reportState: an ItemReportState.
Column {
    id: root
    property var reportState: null
    readonly property bool busy: reportState ? reportState.loading : false
    width: parent ? parent.width : 0
    visible: reportState !== null && reportState.selectorShown
    spacing: 4

    Row {
        width: root.width
        spacing: 12
        ComboBox {
            id: choice
            objectName: "item-select-" + (root.reportState ? root.reportState.reportId : "")
            width: root.width - (spinner.visible ? spinner.width + 12 : 0)
            enabled: !root.busy
            flat: true
            model: root.reportState ? root.reportState.choiceLabels : []
            currentIndex: root.reportState ? root.reportState.selectedIndex : -1
            displayText: currentIndex < 0 ? "Choose an item" : currentText
            indicator: StyledText { role: "reportName"; tint: AppColors.accent; size: 18; text: "↕"
                                    x: choice.width - width - 4; anchors.verticalCenter: parent.verticalCenter }
            contentItem: StyledText {
                leftPadding: 0; rightPadding: 26
                role: choice.currentIndex < 0 ? "reportBody" : "reportName"; size: choice.currentIndex < 0 ? undefined : 15
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                text: choice.displayText
            }
            background: Item {}
            onActivated: (index) => root.reportState.chooseIndex(index)
        }
        BusyIndicator {
            id: spinner
            objectName: "item-select-busy"
            visible: root.busy
            running: visible
            width: 16; height: 16
            anchors.verticalCenter: choice.verticalCenter
        }
    }
    Flow {
        width: root.width
        spacing: 12
        visible: root.reportState !== null && root.reportState.units.length >= 2
        Repeater {
            model: root.reportState ? root.reportState.units : []
            delegate: QbChip {
                required property string modelData
                objectName: "item-unit-" + root.reportState.reportId + "-" + modelData
                look: "card"
                label: modelData
                selected: modelData === root.reportState.selectedUnit
                enabled: !root.busy && !selected
                tappable: enabled
                onTapped: root.reportState.chooseUnit(modelData)
            }
        }
    }
    StyledText {
        width: root.width
        role: "reportBody"
        wrapMode: Text.Wrap
        text: root.reportState ? root.reportState.caption : ""
    }
}
