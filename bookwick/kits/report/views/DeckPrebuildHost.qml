import QtQuick
import Velmora
import Velmora.Report

// The app-level host of the deck prebuild: while a job runs, the job's decks are built out of sight (no
// size, not shown, nothing painted or tapped), so their reads run even with the window hidden.
Item {
    id: host
    objectName: "deckPrebuildHost"
    readonly property alias hostState: st
    visible: false
    width: 0
    height: 0
    DeckPrebuildHostState {
        id: st
        onFrameWanted: if (host.Window.window) host.Window.window.update()
    }
    Repeater {
        model: st.decks
        delegate: Item {
            id: itemDelegate
            required property var model
            objectName: "deckPrebuildDeck"
            width: 0
            height: 0
            ScreenSlot {
                anchors.fill: parent
                screenId: itemDelegate.model.screenId
                screenProperties: itemDelegate.model.properties
            }
        }
    }
}
