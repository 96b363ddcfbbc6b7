import QtQuick
import Velmora
import Velmora.Report

// A short heading in capitals, muted.
VText {
    property string label
    readonly property var style: OnbPalette.kicker(OnbPalette.context)
    text: label.toUpperCase()
    font: style.font
    color: style.color
}
