import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Stories

// A page as the story's hosts give it: the page colour, a 16 margin and a scrolling column.
Rectangle {
    id: host
    property alias storyState: story.storyState
    property alias sheet: story.sheet
    property alias kicker: story.kicker
    property alias title: story.title
    property alias period: story.period
    color: AppColors.page
    Flickable {
        anchors.fill: parent
        contentHeight: story.implicitHeight + 32
        LedgerStory {
            id: story
            x: 16
            y: 16
            width: host.width - 32
        }
    }
}
