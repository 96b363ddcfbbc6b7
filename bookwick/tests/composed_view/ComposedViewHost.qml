import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.ComposedAnswer

// A page holding one composed answer, scrolled, 16 in from the edges, as a turn of the chat shows it.
Rectangle {
    id: page
    color: AppColors.page
    property alias answerView: view
    Flickable {
        anchors.fill: parent
        contentHeight: view.height + 32
        ComposedAnswerView {
            id: view
            objectName: "composedView"
            x: 16
            y: 16
            width: page.width - 32
        }
    }
}
