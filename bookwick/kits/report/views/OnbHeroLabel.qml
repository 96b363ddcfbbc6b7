import QtQuick
import Velmora
import Velmora.Report

// The heading over a hero figure: in capitals, in ink.
VText {
    property string label
    readonly property var style: OnbPalette.kicker(OnbPalette.context, OnbPalette.ink)
    text: label.toUpperCase()
    font: style.font
    color: style.color
}
