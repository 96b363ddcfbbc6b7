pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DashboardCards

// The Collect / Pay switch: the selected side filled blue in white, the other grey. A tap on a side reports
// it, also when it is already selected (the owner ignores that).
//   side: "receivable" or "payable"; changed(side)
Rectangle {
    id: pill
    objectName: "home-side-pill"
    property string side: "receivable"
    signal sideTapped(string side)
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: AppColors.pillBg
    Row {
        id: row
        x: 3
        y: 3
        spacing: 2
        Repeater {
            model: [{ side: "receivable", label: "Collect" }, { side: "payable", label: "Pay" }]
            Rectangle {
                id: rectangleDelegate
                required property var modelData
                objectName: "home-side-" + modelData.side
                readonly property bool selected: pill.side === modelData.side
                width: label.implicitWidth + 20
                height: label.implicitHeight + 8
                radius: height / 2
                color: selected ? AppColors.brand : "transparent"
                VText {
                    id: label
                    anchors.centerIn: parent
                    text: rectangleDelegate.modelData.label
                    color: parent.selected ? "white" : AppColors.gstMutedText
                    font.family: AppTypography.family
                    font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
                    font.weight: Font.Bold
                }
                VTapArea { Accessible.name: rectangleDelegate.modelData.label; onTapped: pill.sideTapped(rectangleDelegate.modelData.side) }
            }
        }
    }
}
