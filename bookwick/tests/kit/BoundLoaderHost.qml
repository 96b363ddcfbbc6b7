pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// A bound file's components shown by BoundLoader beside the same shown by a Loader from an unbound file, in three
// sizings: the loader sized by its parent, the loader taking the item's size, and the loader's width alone set.
Item {
    id: host
    width: 300
    height: 200
    property int side: 40
    property bool shown: true
    property int loadedCount: 0
    property bool tall: false
    property int switchLoads: 0
    readonly property var bound: [sized, free, wide]
    readonly property var plain: [plainLoaders.sized, plainLoaders.free, plainLoaders.wide]
    Component {
        id: box
        Rectangle { objectName: "box"; implicitWidth: host.side; implicitHeight: host.side / 2 }
    }
    BoundLoader { id: sized; width: 120; height: 60; active: host.shown; sourceComponent: box; onLoaded: ++host.loadedCount }
    BoundLoader { id: free; active: host.shown; sourceComponent: box }
    BoundLoader { id: wide; width: 90; active: host.shown; sourceComponent: box }
    // Two components by turns; the item's width when its bindings first ran is kept.
    Component {
        id: line
        Rectangle { objectName: "line"; property real widthAtStart: -1; implicitHeight: 10; Component.onCompleted: widthAtStart = width }
    }
    Component {
        id: block
        Rectangle { objectName: "block"; property real widthAtStart: -1; implicitHeight: 50; Component.onCompleted: widthAtStart = width }
    }
    BoundLoader {
        objectName: "switching"
        width: 140
        sourceComponent: host.tall ? block : line
        onLoaded: ++host.switchLoads
    }
    // A detail shown while there is one: it goes with its data, its reads of it stopping at once.
    property var detail: ({ name: "Mehta Stores" })
    Component {
        id: detailCard
        Text { objectName: "detailName"; textFormat: Text.PlainText; text: host.detail.name }
    }
    BoundLoader {
        objectName: "detailLoader"
        y: 160
        active: host.detail !== null
        sourceComponent: detailCard
    }
    BoundLoaderPlain { id: plainLoaders; side: host.side; shown: host.shown }
}
