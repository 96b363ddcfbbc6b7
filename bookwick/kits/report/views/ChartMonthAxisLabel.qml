import QtQuick
import Velmora
import Velmora.Report

// A month label under a chart column: on one line when it fits the width it is given, else its two words
// on two lines, else the first letter over the year. A one-word label is never broken.
Item {
    id: root
    property var monthKey: null
    // A report text style (AppTypography.*), already at the text scale.
    property var textStyle: AppTypography.chartMeta(AppTypography.context, false)
    readonly property alias text: label.text
    // The label on one line, whatever width the column gives.
    implicitWidth: probe.implicitWidth
    implicitHeight: label.implicitHeight

    VText {
        id: probe
        visible: false
        font: root.textStyle.font
        text: OnbKit.monthAxisText(root.monthKey, 1e9, root.textStyle.font)
    }
    VText {
        id: label
        objectName: "chartMonthAxisLabel"
        width: root.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.NoWrap
        font: root.textStyle.font
        color: root.textStyle.color
        text: OnbKit.monthAxisText(root.monthKey, root.width, root.textStyle.font)
    }
}
