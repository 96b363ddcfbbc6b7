import QtQuick
import Velmora
import Velmora.GstPhone

// A small rounded label in a tone's colours (neutral unless told); purple marks figures of months Tally
// has not synced and replaces the tone.
//   label; tone (BvpPhoneTones.Tone); purple.
Rectangle {
    id: pill
    property string label
    property int tone: BvpPhoneTones.Neutral
    property bool purple: false
    readonly property real s: AppTypography.scale
    readonly property int rev: BvpPhoneTones.revision
    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 6
    radius: height / 2
    color: (rev, purple ? BvpPhoneTones.purpleFill : BvpPhoneTones.background(tone))
    VText {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.parent ? pill.parent.width - 16 : implicitWidth)
        text: pill.label
        elide: Text.ElideRight
        color: (pill.rev, pill.purple ? BvpPhoneTones.purpleText : BvpPhoneTones.text(pill.tone))
        font.pixelSize: 11.5 * pill.s
        font.weight: Font.DemiBold
    }
}
