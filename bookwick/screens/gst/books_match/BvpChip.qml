import QtQuick
import Velmora
import Velmora.Gst

// A small rounded label in bold small type, in a tone over its ground, with its tooltip.
Rectangle {
    id: chip
    required property GstBvpRowsView rows
    property var chipData: ({})
    readonly property real s: AppTypography.scale
    visible: chipData && chipData.label !== undefined && chipData.label !== ""
    width: visible ? label.implicitWidth + 12 : 0
    height: visible ? label.implicitHeight + 4 : 0
    radius: 6
    color: visible && rows ? rows.ground(chipData.tone) : "transparent"
    VText {
        id: label
        anchors.centerIn: parent
        text: chip.visible ? chip.chipData.label : ""
        color: chip.visible && chip.rows ? chip.rows.inkOnGround(chip.chipData.tone) : "transparent"
        font.pixelSize: 10.5 * chip.s
        font.bold: true
        font.letterSpacing: 0.3
    }
    HoverHandler { id: hover }
    VToolTip { text: chip.visible ? chip.chipData.tooltip : ""; visible: hover.hovered && text !== ""; delay: 400 }
}
