import QtQuick
import Velmora.Demo

// Shows what it holds and keeps the demo strip hidden for as long as it is on screen.
Item {
    id: hider
    objectName: "hideDemoStrip"
    default property alias content: holder.data
    HideDemoStripState { id: hiderState }
    Component.onDestruction: hiderState.release()
    Item { id: holder; anchors.fill: parent }
}
