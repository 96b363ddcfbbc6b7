pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// Detail lines ("label, two spaces, value", worded by the state) in the caption style, one under another.
// A Repeater: a handful of lines inside a page that scrolls as a whole.
Column {
    id: root
    property var lines: []
    width: parent ? parent.width : implicitWidth
    spacing: 2
    Repeater {
        model: root.lines
        VText {
            required property string modelData
            width: root.width
            wrapMode: Text.Wrap
            readonly property var style: AppTypography.caption(AppTypography.context)
            text: modelData
            font: style.font
            color: style.color
            lineHeight: style.lineHeight
        }
    }
}
