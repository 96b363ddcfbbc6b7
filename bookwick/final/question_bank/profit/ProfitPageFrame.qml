pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit

// The frame of a profit page: the bar with its back control, and a scrolling column whose children the page
// gives; loading, failed with its retry and unavailable are the page's own children.
//   title, barActions, the children; triggered(name) from the bar, refresh() when pulled down; bodyKey names
//   the scrolling list and each key keeps its own place; bottomSpace is room left under the column for
//   what floats over it (given in `floating`).
Rectangle {
    id: frame
    property string title
    property var barActions: null
    default property alias content: body.data
    property alias floating: floatLayer.data
    property string bodyKey: "profitPageBody"
    property real bottomSpace: 0
    readonly property real bodyWidth: body.width
    readonly property real contentY: flick.contentY
    // Moves the list to `y`, held inside its extent.
    function jumpTo(y) { flick.contentY = Math.max(0, Math.min(y, flick.contentHeight - flick.height)) }
    signal triggered(string name)
    // Pulled down past its top: read again.
    signal refresh()
    color: AppColors.page

    PageBar { id: bar; look: QbLooks.bar; title: frame.title; titleLines: 2; actions: frame.barActions; onTriggered: (name) => frame.triggered(name) }
    // Where each keyed list stood when it was left.
    property var places: ({})
    property string shownKey: bodyKey
    onBodyKeyChanged: {
        places[shownKey] = flick.contentY
        shownKey = bodyKey
        flick.contentY = places[bodyKey] !== undefined ? places[bodyKey] : 0
        Later.call(() => { if (frame.places[frame.bodyKey] !== undefined) flick.contentY = Math.min(frame.places[frame.bodyKey], Math.max(0, flick.contentHeight - flick.height)) })
    }
    Flickable {
        id: flick
        objectName: frame.bodyKey
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.implicitHeight + 32 + frame.bottomSpace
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
    Item { id: floatLayer; anchors.fill: parent; anchors.topMargin: bar.height }
}
