pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// One row of a detail table: the first cell takes the rest of the width, the figures are right-aligned in
// their fixed widths; a heading row is small and grey, the total row bold over a heavier line.
Item {
    id: tr
    property var cells: []
    property var widths: []
    property string note: ""
    property bool head: false
    property bool total: false
    readonly property real s: AppTypography.scale
    // On a narrow sheet the figure columns give up room so the names can still be read.
    readonly property real shrink: Math.min(1, width * 0.6 / Math.max(1, widths.reduce(function(a, w) { return a + w }, 0)))
    readonly property real fixed: widths.reduce(function(a, w) { return a + w }, 0) * shrink
    implicitHeight: Math.max(first.implicitHeight + (noteText.visible ? noteText.implicitHeight + 2 : 0), 18) + 12
    height: implicitHeight
    Rectangle { visible: tr.total; width: parent.width; height: 2; color: AppColors.textSecondary }
    Rectangle { visible: !tr.total; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
    VText {
        id: first
        y: 6
        width: parent.width - tr.fixed - 8
        wrapMode: Text.Wrap
        text: tr.cells.length > 0 ? tr.cells[0] : ""
        font.pixelSize: (tr.head ? 11 : 13) * tr.s
        font.weight: tr.head ? Font.DemiBold : (tr.total ? Font.Bold : Font.Normal)
        color: tr.head ? AppColors.textSecondary : AppColors.textPrimary
    }
    VText {
        id: noteText
        visible: tr.note !== ""
        anchors.top: first.bottom
        anchors.topMargin: 2
        text: tr.note
        font.pixelSize: 11 * tr.s
        color: AppColors.textSecondary
    }
    Row {
        anchors.right: parent.right
        y: 6
        Repeater {
            model: tr.cells.length - 1
            VText {
                required property int index
                width: tr.widths[index + 1] * tr.shrink
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideLeft
                text: tr.cells[index + 1]
                font.pixelSize: (tr.head ? 11 : 13) * tr.s
                font.weight: tr.head ? Font.DemiBold : (tr.total ? Font.Bold : Font.Normal)
                color: tr.head ? AppColors.textSecondary : AppColors.textPrimary
            }
        }
    }
}
