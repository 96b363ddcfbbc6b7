import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// A label and its exact amount: on one row at 300 px and more with text scaled at most 1.2, else the amount
// under the label, to the right.
Item {
    id: root
    property string label
    property string amount
    property string amountName: ""
    readonly property bool inline: width >= 300 && AppTypography.scale <= 1.2
    width: parent ? parent.width : 0
    height: inline ? Math.max(name.implicitHeight, figure.implicitHeight) : name.implicitHeight + 2 + figure.implicitHeight
    VText {
        id: name
        width: root.inline ? parent.width - figure.implicitWidth - 12 : parent.width
        readonly property var style: AppTypography.reportBody(AppTypography.context)
        text: root.label
        font: style.font; color: style.color; wrapMode: Text.Wrap
    }
    QbExactAmount {
        id: figure
        objectName: root.amountName
        anchors.right: parent.right
        y: root.inline ? 0 : name.implicitHeight + 2
        prominent: true
        wrap: true
        align: Text.AlignRight
        text: root.amount
    }
}
