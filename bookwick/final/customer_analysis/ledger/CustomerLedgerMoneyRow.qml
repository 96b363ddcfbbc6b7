pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.CustomerKit

// An opening or closing line: the label over its date line, and the balance with its side; below 285 of
// width the amount moves under the labels, aligned right.
//   label; dateLine; amount; side; stacked.
Item {
    id: root
    property string label
    property string dateLine
    property var amount
    property string side
    property bool stacked: false
    readonly property var ctx: AppTypography.context
    implicitHeight: stacked ? labels.implicitHeight + 4 + money.implicitHeight
                            : Math.max(labels.implicitHeight, money.implicitHeight)
    Column {
        id: labels
        width: root.stacked ? root.width : root.width - money.implicitWidth - 12
        VText {
            width: parent.width
            text: root.label
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.labelStrong(root.ctx)
            font: style.font; color: style.color
        }
        VText {
            width: parent.width
            text: root.dateLine
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.caption(root.ctx)
            font: style.font; color: style.color
        }
    }
    CustomerLedgerMoney {
        id: money
        objectName: root.objectName + "-money"
        amount: root.amount
        suffix: root.side
        x: root.width - implicitWidth
        y: root.stacked ? labels.implicitHeight + 4 : 0
    }
}
