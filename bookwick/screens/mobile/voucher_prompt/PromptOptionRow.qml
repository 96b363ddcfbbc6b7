import QtQuick
import QtQuick.Controls
import Velmora

// One option of a question: its label, the detail line, the figure and the mark of the picked one.
Item {
    id: opt
    required property var model
    required property var q
    readonly property real s: AppTypography.scale
    objectName: model.rowKey
    height: visible ? Math.max(62, optText.implicitHeight + 20) : 0
    Rectangle {
        visible: !opt.model.first
        width: parent.width
        height: 1
        color: AppColors.line
    }
    Column {
        id: optText
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 28 - figure.width - 34
        spacing: 2
        VText {
            width: parent.width
            wrapMode: Text.Wrap
            text: opt.model.label
            font.pixelSize: 16 * opt.s
            font.weight: Font.DemiBold
            color: AppColors.textPrimary
        }
        VText {
            visible: text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: (opt.model.usual ? "Usual  " : "") + opt.model.sub
            font.pixelSize: 13 * opt.s
            color: AppColors.textSecondary
        }
    }
    VText {
        id: figure
        anchors.right: mark.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: opt.model.figure
        font.pixelSize: 15 * opt.s
        font.weight: Font.ExtraBold
        color: AppColors.textPrimary
    }
    Rectangle {
        id: mark
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        radius: 11
        color: opt.model.picked ? AppColors.brand : "transparent"
        border.color: opt.model.picked ? AppColors.brand : AppColors.line
        border.width: 1.5
    }
    TapHandler { onTapped: opt.q.tapOptionOf(opt.model.questionId, opt.model.value) }
}
