import QtQuick
import Velmora
import Velmora.Report

// The empty state of a list or section.
VText {
    readonly property var style: AppTypography.caption(AppTypography.context)
    font: style.font
    color: style.color
    lineHeight: style.lineHeight
    wrapMode: Text.Wrap
    topPadding: 14
    bottomPadding: 14
}
