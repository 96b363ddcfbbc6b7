import QtQuick
import Velmora

// Hosts a screen by id in place (a tab's content); an id without a screen shows the "not built yet" page.
// A new `key` starts the screen afresh; new `screenProperties` for the same id and key are handed to the page
// shown (each property it declares), so it hears them as its own changes. The navigator makes the page, so
// its state gets its services before the page's Component.onCompleted runs.
Item {
    id: slot
    property string screenId: ""
    property string key: screenId
    property var screenProperties: ({})
    // The page shown (null for none).
    property Item item: null
    implicitWidth: item ? item.implicitWidth : 0
    implicitHeight: item ? item.implicitHeight : 0

    // What the page shown was made for: an id and key set together (or set while the slot is being
    // made) make one page, not one per change.
    property bool _ready: false
    property string _shownId: ""
    property string _shownKey: ""
    property var _given: ({})

    // Starts the screen afresh.
    function reload() {
        if (!_ready) return
        _shownId = screenId
        _shownKey = key
        slot.item = null
        _given = screenProperties
        slot.item = Navigator.fillSlot(slot, screenId, screenProperties)
    }
    function _follow() {
        if (_ready && (_shownId !== screenId || _shownKey !== key)) reload()
    }
    onKeyChanged: _follow()
    onScreenIdChanged: _follow()
    // After the change that brought them has settled: a new id or key made a new page with them already.
    function _hand() {
        if (!_ready || !slot.item || _shownId !== screenId || _shownKey !== key) return
        const before = _given
        _given = screenProperties
        Navigator.handInputs(slot.item, before, screenProperties)
    }
    onScreenPropertiesChanged: if (_ready) Later.call(_hand)
    // Lets go of the page now (out of the scene, deleted later), for a host let go of before it is deleted: a bound
    // list's delegate, whose page would otherwise be taken apart with it while its bindings still run.
    function release() {
        _ready = false
        slot.item = null
        Navigator.fillSlot(slot, "", ({}))
    }
    Component.onCompleted: {
        _ready = true
        reload()
    }
}
