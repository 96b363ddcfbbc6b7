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
    // A long label wraps inside its row rather than being cut.
    readonly property real room: parent && parent.width > 0 ? parent.width : 100000
    implicitWidth: Math.min(text.implicitWidth + 16, room)
    implicitHeight: text.height + 6
    radius: Math.min(height / 2, 11)
    color: (rev, purple ? BvpPhoneTones.purpleFill : BvpPhoneTones.background(tone))
    VText {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.room - 16)
        text: pill.label
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: (pill.rev, pill.purple ? BvpPhoneTones.purpleText : BvpPhoneTones.text(pill.tone))
        font.pixelSize: 11.5 * pill.s
        font.weight: Font.DemiBold
    }
}
