pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// The round marker of a line, 26 across: its glyph in its ink on its fill, text size 11.
//   glyph, ink, fill.
Rectangle {
    property string glyph
    property color ink
    property color fill
    width: 26
    height: 26
    radius: 13
    color: fill
    VText {
        anchors.centerIn: parent
        text: parent.glyph
        color: parent.ink
        font.pixelSize: 11 * AppTypography.scale
    }
}
