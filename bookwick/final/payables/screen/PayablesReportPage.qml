pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Payables

// The frame of the payables pages that read the position themselves: the bar with its back control and the
// title, then the page's rows in one list that builds only the rows in view and starts at its top for a new
// selection.
//   owner (the page's PayablesReportState), titleName (the title's object name).
Item {
    id: frame
    property var owner
    property string titleName: "payablesReportTitle"
    readonly property real bodyWidth: Math.min(frame.width, 720)
    property int titleLines: 2
    PageBar { id: bar; look: QbLooks.bar; title: frame.owner.title; titleName: frame.titleName; titleLines: frame.titleLines; color: AppColors.card }
    ViewPart { id: listHead; sourceComponent: Component { Item { width: 1; height: 12 } } }
    ViewPart { id: listFoot; sourceComponent: Component { Item { width: 1; height: 24 } } }
    ListView {
        id: rowsView
        objectName: frame.owner.scrollKey
        anchors.fill: parent
        anchors.topMargin: bar.height
        anchors.leftMargin: (frame.width - frame.bodyWidth) / 2 + 16
        anchors.rightMargin: anchors.leftMargin
        clip: true
        spacing: 0
        header: listHead.component
        footer: listFoot.component
        model: frame.owner.rows
        cacheBuffer: 200
        readonly property string selectionKey: frame.owner.listKey
        onSelectionKeyChanged: positionViewAtBeginning()
        // Where the user leaves the list is kept by the page; the list takes it back when the page is shown
        // again and when its rows return after a read (while a read is pending the list is short).
        onContentYChanged: if (moving) frame.owner.keepScroll(contentY - originY); else placeMoved()
        onMovementStarted: { placeBack.stop(); placeWatch.stop() }
        onMovementEnded: frame.owner.keepScroll(contentY - originY)
        // The place is taken back over a few frames: the list settles its length and origin as its rows are laid out.
        // True when nothing is left to do.
        function takeBack() {
            if (frame.owner.keptScroll <= 0) return true
            if (moving || !visible) return false
            const top = Math.min(frame.owner.keptScroll, Math.max(0, contentHeight - height))
            if (Math.abs(contentY - originY - top) <= 0.5) return top >= frame.owner.keptScroll - 0.5
            contentY = originY + top
            return false
        }
        function placeBackSoon() { placeBack.tries = 0; placeBack.restart(); placeWatch.restart() }
        // The view lays out rows that went and came back in one turn only at its next polish, which can move it
        // after the place was found held: for a while after the rows are built, a move the user did not make
        // takes the place back again.
        function placeMoved() { if (placeWatch.running && !moving && !placeBack.running) placeBack.restart() }
        onContentHeightChanged: placeMoved()
        onOriginYChanged: placeMoved()
        Timer { id: placeWatch; interval: 1000 }
        Timer {
            id: placeBack
            property int tries: 0
            interval: 16
            onTriggered: {
                const done = rowsView.takeBack()
                if (!done && ++tries < 30) restart()
            }
        }
        onVisibleChanged: if (visible) placeBackSoon()
        Connections { target: frame.owner; function onRowsBuilt() { rowsView.placeBackSoon() } }
        delegate: Column {
            id: rowDelegate
            required property payablesRowData row
            width: rowsView.width
            Item { visible: rowDelegate.row.cardFirst; width: 1; height: 8 }
            PayablesRow { width: parent.width; row: rowDelegate.row; owner: frame.owner }
            Item { visible: rowDelegate.row.cardLast; width: 1; height: 8 }
        }
    }
}
