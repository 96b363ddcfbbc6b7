import QtQuick
import Velmora
import Velmora.Report
import Velmora.LlmVevoru11Oct

// A page holding one fallback answer card, scrolled, 16 in from the edges, as a turn of the chat shows it.
Rectangle {
    id: page
    color: AppColors.page
    property alias card: card
    Flickable {
        anchors.fill: parent
        contentHeight: card.height + 32
        LlmVevoru11OctAnswerCard {
            id: card
            x: 16
            y: 16
            width: page.width - 32
        }
    }
}
