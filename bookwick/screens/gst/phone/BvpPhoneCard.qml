import QtQuick
import Velmora
import Velmora.GstPhone

// A rounded panel in a tone's background: an optional bold title in the tone's text colour over the body.
//   tone; title; body; margin; extra children go below the body.
Item {
    id: card
    property int tone: BvpPhoneTones.Neutral
    property string title
    property string body
    property real margin: 0
    default property alias content: extra.data
    readonly property real s: AppTypography.scale
    readonly property int rev: BvpPhoneTones.revision
    width: parent ? parent.width : implicitWidth
    implicitHeight: panel.height + 2 * margin
    Rectangle {
        id: panel
        x: card.margin
        y: card.margin
        width: card.width - 2 * card.margin
        height: column.implicitHeight + 28
        radius: 14
        color: (card.rev, BvpPhoneTones.background(card.tone))
        Column {
            id: column
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6
            VText {
                visible: card.title !== ""
                width: parent.width
                text: card.title
                wrapMode: Text.Wrap
                font.weight: Font.Bold
                font.pixelSize: 14 * card.s
                color: (card.rev, BvpPhoneTones.text(card.tone))
            }
            VText {
                objectName: "bvp-phone-card-body"
                visible: card.body !== ""
                width: parent.width
                text: card.body
                wrapMode: Text.Wrap
                font.pixelSize: 13.5 * card.s
                color: AppColors.textPrimary
            }
            Column { id: extra; width: parent.width; spacing: 6 }
        }
    }
}
