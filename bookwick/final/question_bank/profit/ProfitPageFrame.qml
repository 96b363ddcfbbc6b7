import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// The frame of a profit page: the bar with its back control, and a scrolling column whose children the page
// gives; loading, failed with its retry and unavailable are the page's own children.
//   title, barActions, the children; triggered(name) from the bar, refresh() when pulled down.
Rectangle {
    id: frame
    property string title
    property var barActions: null
    default property alias content: body.data
    readonly property real bodyWidth: body.width
    signal triggered(string name)
    // Pulled down past its top: read again.
    signal refresh()
    color: OnbPalette.page

    QbPageBar { id: bar; title: frame.title; titleLines: 2; actions: frame.barActions; onTriggered: (name) => frame.triggered(name) }
    Flickable {
        objectName: "profitPageBody"
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32
        clip: true
        onDragEnded: if (contentY < -72) frame.refresh()
        Column {
            id: body
            width: Math.min(frame.width, 760) - 32
            x: (frame.width - width) / 2
            y: 16
            spacing: 12
        }
    }
}
