import QtQuick
import Velmora

// Hosts a screen by id in place (a tab's content); an id without a screen shows the "not built yet" page.
// A new `key` starts the screen afresh.
Loader {
    id: slot
    property string screenId: ""
    property string key: screenId
    property var screenProperties: ({})

    function reload() {
        slot.source = ""
        if (screenId === "") return
        slot.setSource(Navigator.viewFor(screenId), Navigator.propertiesFor(screenId, screenProperties))
    }
    onKeyChanged: reload()
    onScreenIdChanged: reload()
    Component.onCompleted: reload()
}
