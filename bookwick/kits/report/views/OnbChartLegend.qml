import QtQuick
import Velmora
import Velmora.Report

// The chart's legend: this period's swatch and label, then the compared period's (a faint bar or a line).
// When the row is short of room the two labels share it and are cut with an ellipsis.
Item {
    id: root
    property int family: OnbKit.Income
    property int kind: OnbKit.Bar
    property string label
    property string compareLabel
    readonly property color base: AppColors.base(family)
    readonly property var style: AppTypography.chartMeta(AppTypography.context, false)
    // Swatches and gaps: 10 + 6 + 14 + 10 + 6.
    readonly property real fixedWidth: 46
    readonly property real room: Math.max(0, width - fixedWidth)
    readonly property real firstNatural: first.implicitWidth
    readonly property real secondNatural: second.implicitWidth
    readonly property real firstWidth: firstNatural + secondNatural <= room ? firstNatural
        : Math.min(firstNatural, Math.max(room / 2, room - secondNatural))
    readonly property real secondWidth: Math.min(secondNatural, Math.max(0, room - firstWidth))

    implicitWidth: fixedWidth + firstNatural + secondNatural
    implicitHeight: Math.max(10, first.implicitHeight, second.implicitHeight)
    width: implicitWidth

    Rectangle {
        objectName: "legendSwatch"
        width: 10
        height: 10
        anchors.verticalCenter: parent.verticalCenter
        color: root.base
    }
    VText {
        id: first
        objectName: "legendLabel"
        x: 16
        width: root.firstWidth
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        font: root.style.font
        color: root.style.color
        lineHeight: root.style.lineHeight
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    Rectangle {
        objectName: "legendCompareSwatch"
        x: first.x + first.width + 14
        width: 10
        height: 10
        anchors.verticalCenter: parent.verticalCenter
        color: root.kind === OnbKit.Bar ? Qt.rgba(root.base.r, root.base.g, root.base.b, 0.2) : "transparent"
        border.width: root.kind === OnbKit.Line ? 1 : 0
        border.color: Qt.rgba(root.base.r, root.base.g, root.base.b, 0.45)
    }
    VText {
        id: second
        objectName: "legendCompareLabel"
        x: first.x + first.width + 30
        width: root.secondWidth
        anchors.verticalCenter: parent.verticalCenter
        text: root.compareLabel
        font: root.style.font
        color: root.style.color
        lineHeight: root.style.lineHeight
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
