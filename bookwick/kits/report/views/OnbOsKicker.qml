import QtQuick
import Velmora.Report

// A card's small heading: upper-cased, bold 11, muted.
StyledText {
    property string heading
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    text: heading.toUpperCase()
    font: OnbPalette.deck(OnbPalette.context, 11, 700, OnbPalette.muted).font
    color: OnbPalette.muted
}
