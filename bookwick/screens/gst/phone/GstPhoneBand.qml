import QtQuick
import Velmora

// A full-width rounded note: a failure in pale red by default, or any tones given.
//   text; fill; ink.
Rectangle {
    id: band
    property alias text: line.text
    property color fill: AppColors.dangerBg
    property color ink: AppColors.dangerFg
    width: parent ? parent.width : 0
    implicitHeight: line.implicitHeight + 24
    height: implicitHeight
    radius: 12
    color: fill
    VText {
        id: line
        x: 14
        y: 12
        width: band.width - 28
        color: band.ink
        font.pixelSize: 13.5 * AppTypography.scale
        wrapMode: Text.Wrap
    }
}
