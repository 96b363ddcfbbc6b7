import QtQuick
import Velmora
import Velmora.Report

// The line under a figure telling what it is based on.
VText {
    readonly property var style: AppTypography.caption(AppTypography.context)
    font: style.font
    color: style.color
    lineHeight: style.lineHeight
    wrapMode: Text.Wrap
}
