import QtQuick

// The Loaders BoundLoaderHost measures its BoundLoaders against (unbound, where a Loader works).
Item {
    id: plainHost
    property int side: 40
    property bool shown: true
    property alias sized: sized
    property alias free: free
    property alias wide: wide
    Component {
        id: box
        Rectangle { implicitWidth: plainHost.side; implicitHeight: plainHost.side / 2 }
    }
    Loader { id: sized; width: 120; height: 60; active: plainHost.shown; sourceComponent: box }
    Loader { id: free; active: plainHost.shown; sourceComponent: box }
    Loader { id: wide; width: 90; active: plainHost.shown; sourceComponent: box }
}
