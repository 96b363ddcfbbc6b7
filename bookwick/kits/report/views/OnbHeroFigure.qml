import QtQuick
import Velmora
import Velmora.Report

// The big figure of a card: one line, left-aligned, shrunk to fit its width rather than wrapped. Its size
// follows the window's width (the screen here).
VText {
    id: root
    property real value: NaN
    property var formatter: function (v) { return OnbKit.compact(v) }
    property real screenWidth: Window.width
    readonly property real size: OnbKit.heroSize(screenWidth)
    readonly property var style: AppTypography.hero(AppTypography.context, size)
    width: parent ? parent.width : implicitWidth
    text: formatter(value)
    font: style.font
    color: style.color
    lineHeight: style.lineHeight
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: 8
    // Past the smallest readable size, the end is cut rather than drawn over its neighbours.
    elide: Text.ElideRight
    horizontalAlignment: Text.AlignLeft
}
