import QtQuick
import Velmora
import Velmora.Report

// A caveat of the pencil designs: an amber box with a small information icon and the text, both in the
// warning text colour.
//   text: the caveat.
Rectangle {
    id: note
    property string text
    width: parent ? parent.width : implicitWidth
    height: line.implicitHeight + 16
    radius: 8
    color: AppColors.amberNoteFill
    Rectangle {
        id: icon
        x: 10
        y: 8 + Math.max(0, (line.font.pixelSize * 1.2 - height) / 2)
        width: 14
        height: 14
        radius: 7
        color: "transparent"
        border.width: 1.2
        border.color: AppColors.warnInk
        VText { anchors.centerIn: parent; text: "i"; font.pixelSize: 9; font.weight: Font.Bold; color: AppColors.warnInk }
    }
    VText {
        id: line
        x: icon.x + icon.width + 8
        y: 8
        width: note.width - x - 10
        wrapMode: Text.Wrap
        text: note.text
        font.pixelSize: 12.5 * AppTypography.scale
        color: AppColors.warnInk
    }
}
