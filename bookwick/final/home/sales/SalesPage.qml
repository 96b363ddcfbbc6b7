pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit

// The frame of a sales page: the bar with its back control and a scrolling column of the page's children.
//   title, scrollName (the column's objectName), the children.
Rectangle {
    id: frame
    property string title
    property string scrollName: "sales-page-scroll"
    default property alias content: body.data
    readonly property real bodyWidth: body.width
    color: AppColors.page

    PageBar { id: bar; look: QbLooks.bar; title: frame.title }
    Flickable {
        objectName: frame.scrollName
        anchors.fill: parent
        anchors.topMargin: bar.height
        // Room at the foot for a floating button.
        contentHeight: body.implicitHeight + 96
        clip: true
        Column {
            id: body
            width: Math.min(frame.width, 760) - 32
            x: (frame.width - width) / 2
            y: 16
            spacing: 12
        }
    }
}
