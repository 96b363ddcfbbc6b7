import QtQuick
import Velmora
import Velmora.Report

// The line under a figure telling what it is based on.
VText {
    readonly property var style: OnbPalette.caption(OnbPalette.context)
    font: style.font
    color: style.color
    lineHeight: style.lineHeight
    wrapMode: Text.Wrap
}
