pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// A label and, at the other end, a value text or else the exact amount (prominent, no breaks after its
// commas), at least 12 apart; when the two do not fit side by side the second wraps under the first, 4 below.
// 6 of space above and below.
//   label; value (shown instead of the amount when not empty); amount (the exact text, QbMoney.exactText).
Item {
    id: line
    property string label
    property string value
    property string amount
    readonly property bool hasValue: value !== ""
    readonly property real secondWidth: hasValue ? valueText.implicitWidth : amountText.implicitWidth
    readonly property bool wrapped: labelText.implicitWidth + 12 + secondWidth > width
    width: parent ? parent.width : implicitWidth
    implicitHeight: 6 + (wrapped ? labelText.implicitHeight + 4 + secondHeight : Math.max(labelText.implicitHeight, secondHeight)) + 6
    readonly property real secondHeight: hasValue ? valueText.implicitHeight : amountText.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + (hasValue ? value : amount)
    VText {
        id: labelText
        objectName: "laneLineLabel"
        y: 6
        width: line.wrapped ? line.width : Math.min(implicitWidth, line.width)
        wrapMode: Text.Wrap
        text: line.label
        font: AppTypography.reportBody(AppTypography.context).font
        color: AppTypography.reportBody(AppTypography.context).color
    }
    VText {
        id: valueText
        objectName: "laneLineValue"
        visible: line.hasValue
        x: line.wrapped ? 0 : line.width - width
        y: line.wrapped ? labelText.y + labelText.implicitHeight + 4 : 6
        width: Math.min(implicitWidth, line.width)
        wrapMode: Text.Wrap
        text: line.value
        font: AppTypography.reportBody(AppTypography.context).font
        color: AppTypography.reportBody(AppTypography.context).color
    }
    QbExactAmount {
        id: amountText
        objectName: "laneLineAmount"
        visible: !line.hasValue
        x: line.wrapped ? 0 : line.width - width
        y: line.wrapped ? labelText.y + labelText.implicitHeight + 4 : 6
        width: Math.min(implicitWidth, line.width)
        text: line.amount
        prominent: true
        wrap: false
        align: line.wrapped ? Text.AlignLeft : Text.AlignRight
    }
}
