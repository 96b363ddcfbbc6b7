pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A label and an amount: side by side, the amount taking at most 52% of the width, when `inline`; else
// the label above and the amount under it, right-aligned.
//   label; labelStyle; amount; amountColor; inline; note (a line under the amount, right-aligned); noteColor;
//   chevron (a muted "›" after the label).
Item {
    id: root
    property string label
    property var labelStyle: AppTypography.reportName(AppTypography.context)
    property string amount
    property color amountColor: AppColors.ink
    property bool inline: true
    property string note: ""
    property color noteColor: AppColors.base(OnbKit.Expense)
    property bool chevron: false
    width: parent ? parent.width : implicitWidth
    implicitHeight: inline ? Math.max(labelText.implicitHeight, amountColumn.implicitHeight)
                           : labelText.implicitHeight + 4 + amountColumn.implicitHeight
    readonly property real amountWidth: inline ? Math.min(amountColumn.naturalWidth, width * 0.52) : width

    VText {
        id: labelText
        objectName: "pairLabel"
        width: root.inline ? root.width - root.amountWidth - 12 - (root.chevron ? 16 : 0) : root.width - (root.chevron ? 16 : 0)
        text: root.label
        font: root.labelStyle.font
        color: root.labelStyle.color
        wrapMode: Text.Wrap
    }
    VText {
        visible: root.chevron
        x: labelText.width + 4
        y: labelText.y
        text: "›"
        font.family: "DejaVu Sans"
        font.pixelSize: 18 * AppTypography.scale
        color: AppColors.muted
    }
    Column {
        id: amountColumn
        readonly property real naturalWidth: Math.max(amountText.implicitWidth, noteText.visible ? noteText.implicitWidth : 0)
        x: root.width - width
        y: root.inline ? 0 : labelText.implicitHeight + 4
        width: root.amountWidth
        VText {
            id: amountText
            objectName: "pairAmount"
            width: parent.width
            horizontalAlignment: Text.AlignRight
            readonly property var style: AppTypography.reportMetric(AppTypography.context)
            text: root.amount
            font: style.font
            color: root.amountColor
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        VText {
            id: noteText
            objectName: "pairNote"
            visible: root.note.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignRight
            readonly property var style: AppTypography.reportBody(AppTypography.context)
            text: root.note
            font: style.font
            color: root.noteColor
            wrapMode: Text.Wrap
        }
    }
}
