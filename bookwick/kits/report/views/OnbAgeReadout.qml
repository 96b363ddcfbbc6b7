import QtQuick
import Velmora
import Velmora.Report

// The selected band read exactly: its label over its amount, and its count; the hint while none is picked.
Item {
    id: root
    property var bands: []
    property int selected: -1
    property int clock: OnbOsKit.PastDue
    readonly property var text: OnbOsKit.readout(bands, selected, clock)
    width: parent ? parent.width : implicitWidth
    implicitHeight: text.hint ? hint.implicitHeight : Math.max(left.implicitHeight, count.implicitHeight)
    StyledText {
        id: hint
        objectName: "onb-os-readout-hint"
        visible: root.text.hint
        width: root.width
        wrapMode: Text.Wrap
        text: "Tap a bracket to read it exactly"
        font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
        color: AppColors.muted
    }
    Column {
        id: left
        visible: !root.text.hint
        width: root.width - count.implicitWidth - 12
        StyledText {
            objectName: "onb-os-readout-label"
            width: parent.width
            wrapMode: Text.Wrap
            text: root.text.label
            font: AppTypography.deck(AppTypography.context, 12, 600, AppColors.muted).font
            color: AppColors.muted
        }
        StyledText {
            objectName: "onb-os-readout-amount"
            text: root.text.amount
            font: AppTypography.deck(AppTypography.context, 13, 700, AppColors.ink).font
            color: AppColors.ink
        }
    }
    StyledText {
        id: count
        objectName: "onb-os-readout-count"
        visible: !root.text.hint
        anchors.right: parent.right
        anchors.verticalCenter: left.verticalCenter
        text: root.text.count
        font: AppTypography.deck(AppTypography.context, 12, 400, AppColors.muted).font
        color: AppColors.muted
    }
}
