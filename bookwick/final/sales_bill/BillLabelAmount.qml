import QtQuick
import Velmora
import Velmora.Report

// A label and its amount: in one row (the label taking the free width, the amount 12 after it) when the
// state says there is room, else the label above the amount, which stands at the right.
//   label, amount, strong (the strong label style), inline (from the state), name: the amount's objectName.
Item {
    id: root
    property string label
    property string amount
    property bool strong: false
    property bool inline: true
    property string name: ""
    width: parent ? parent.width : implicitWidth
    implicitHeight: inline ? Math.max(labelText.implicitHeight, amountText.implicitHeight)
                           : labelText.implicitHeight + 4 + amountText.implicitHeight

    VText {
        id: labelText
        readonly property var style: root.strong ? AppTypography.labelStrong(AppTypography.context) : AppTypography.rowName(AppTypography.context)
        width: root.inline ? Math.max(0, root.width - amountText.width - 12) : root.width
        wrapMode: Text.Wrap
        text: root.label
        font: style.font
        color: style.color
    }
    StyledText {
        id: amountText
        objectName: root.name
        role: "metric"
        width: Math.min(implicitWidth, root.width)
        x: root.width - width
        y: root.inline ? 0 : labelText.implicitHeight + 4
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.Wrap
        text: root.amount
    }
}
