import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The frame of an answer page: the bar with its title and actions, then one scrolling column of at most
// 760 px; the page's content goes in the column.
Rectangle {
    id: page
    property string title
    property var actions: null
    property alias bodyName: body.objectName
    default property alias content: column.data
    readonly property real bodyWidth: Math.min(page.width, 760) - 32
    // Where the view's bottom is in the column's terms: a part of the content below it is not on screen.
    readonly property real shownBottom: body.contentY + body.height - column.y
    signal action(string name)
    color: AppColors.page
    PageBar {
        look: QbLooks.bar
        id: bar
        title: page.title
        titleName: "itemAnswerTitle"
        actions: page.actions
        onTriggered: (name) => page.action(name)
    }
    Flickable {
        id: body
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: column.height + 32
        clip: true
        Column {
            id: column
            width: page.bodyWidth
            x: (page.width - width) / 2
            y: 16
            spacing: 10
        }
    }
    function scrollTo(item) {
        const p = item.mapToItem(column, 0, 0)
        body.contentY = Math.max(0, Math.min(p.y, body.contentHeight - body.height))
    }
}
