pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// An amount row of the profit dashboard: the label and, right-aligned, the compact amount with the exact one
// under it. One line when the row is 300 wide and 14-point text stays at 22 points or less; else stacked.
//   label, amount, exact, amountColor (none: the ink).
Item {
    id: root
    property string label
    property string amount
    property string exact
    property color amountColor: AppColors.ink
    readonly property bool oneLine: width >= 300 && 14 * AppTypography.scale <= 22
    width: parent ? parent.width : 360
    implicitHeight: (oneLine ? Math.max(labelText.implicitHeight, figures.implicitHeight)
                             : labelText.implicitHeight + 8 + figures.implicitHeight) + 24
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + amount
    StyledText {
        id: labelText
        role: "reportBody"
        y: 12
        width: root.oneLine ? (root.width - 12) * 0.4 : root.width
        text: root.label
        wrapMode: Text.Wrap
    }
    Column {
        id: figures
        x: root.oneLine ? root.width - width : 0
        y: root.oneLine ? 12 : labelText.y + labelText.implicitHeight + 8
        width: root.oneLine ? (root.width - 12) * 0.6 : root.width
        StyledText {
            objectName: "profitAmount"
            role: "reportMetric"
            tint: root.amountColor
            width: parent.width
            horizontalAlignment: root.oneLine ? Text.AlignRight : Text.AlignLeft
            text: root.amount
            wrapMode: Text.Wrap
        }
        StyledText {
            role: "reportExact"
            visible: text !== ""
            width: parent.width
            horizontalAlignment: root.oneLine ? Text.AlignRight : Text.AlignLeft
            text: root.exact
            wrapMode: Text.Wrap
        }
    }
}
