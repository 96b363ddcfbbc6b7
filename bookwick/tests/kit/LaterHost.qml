import QtQuick
import Velmora

// Drives the same asks through Later.call or, as the oracle, Qt.callLater; `log` holds the runs.
Item {
    id: host
    property bool useLater: true
    property var log: []
    property Item guest: null

    function ask(fn, argument) {
        if (arguments.length > 1) {
            if (host.useLater) Later.call(fn, argument)
            else Qt.callLater(fn, argument)
        } else {
            if (host.useLater) Later.call(fn)
            else Qt.callLater(fn)
        }
    }
    function note(what) { host.log = host.log.concat([what]) }
    function first(value) { host.note("first:" + value) }
    function second(value) { host.note("second:" + (value === undefined ? "none" : value)) }
    function again() { host.note("again"); host.ask(host.first, "inner") }

    // Asks in quick succession: each function once, with the last arguments.
    function coalesce() { ask(first, 1); ask(second, 2); ask(first, 3); ask(second) }
    // A function asked while the queue runs.
    function nested() { ask(again); ask(second, 5) }
    // The guest (deleted by the test before the turn) takes its method and the function asked from its code.
    function gone() {
        guest = guestMaker.createObject(host)
        guest.askBoth()
        ask(second, "kept")
    }

    Component {
        id: guestMaker
        Item {
            id: guestItem
            function mine() { host.note("guest method") }
            function askBoth() {
                if (host.useLater) { Later.call(guestItem.mine); Later.call(() => host.note("guest arrow")) }
                else { Qt.callLater(guestItem.mine); Qt.callLater(() => host.note("guest arrow")) }
            }
        }
    }
}
