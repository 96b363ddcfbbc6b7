import QtQuick
import Velmora
import Velmora.Drilldown

// The headline amount: one line, right-aligned, shrunk to its box, never wrapped; one glyph kept free
// on its right so its last digit lines up with the figure columns below.
Item {
    id: box
    property var m: ({})
    readonly property real s: AppTypography.scale
    implicitWidth: measure.implicitWidth + (m.reserve || 0)
    implicitHeight: measure.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: m.headlineSpoken || ""

    Text {
        id: measure
        textFormat: Text.PlainText
        visible: false
        text: box.m.headlineValue || ""
        font: amount.font
    }
    TextEdit {
        id: amount
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        text: box.m.headlineValue || ""
        font.family: AppTypography.family
        font.pixelSize: 28 * box.s
        font.weight: Font.Bold
        font.letterSpacing: -0.56
        color: AppColors.voucherInk
        Accessible.ignored: true
        // Shrinks to the box, anchored at the right.
        readonly property real room: Math.max(1, box.width - (box.m.reserve || 0))
        scale: implicitWidth > room ? room / implicitWidth : 1
        transformOrigin: Item.BottomRight
        anchors.right: parent.right
        anchors.rightMargin: box.m.reserve || 0
        anchors.bottom: parent.bottom
    }
}
