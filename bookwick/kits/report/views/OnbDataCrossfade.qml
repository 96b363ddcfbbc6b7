import QtQuick
import Velmora.Report

// Shows `delegate` made for the current dataKey; a new key fades the old view out and the new one in.
// The first appearance is not animated: only once a frame has been drawn (and the view is shown) do key
// changes cross-fade, over the motion duration of `duration`.
Item {
    id: root
    property string dataKey
    property Component delegate
    property int duration: 180
    property bool ready: false
    readonly property bool switching: fade.running
    // The time the last switch took (0 when it was immediate).
    property int lastSwitchMs: 0
    property Item current: null
    property Item outgoing: null
    property bool built: false

    implicitWidth: current ? current.implicitWidth : 0
    implicitHeight: current ? Math.max(current.implicitHeight, current.height) : 0

    function make() {
        return delegate ? delegate.createObject(root, { x: 0, y: 0 }) : null
    }

    function swap() {
        const ms = ready ? OnbMotion.durationFor(duration) : 0
        fade.stop()
        if (outgoing) {
            outgoing.visible = false
            outgoing.destroy()
            outgoing = null
        }
        const incoming = make()
        lastSwitchMs = current ? ms : 0
        if (ms <= 0 || !current) {
            if (current) {
                current.visible = false
                current.destroy()
            }
            current = incoming
            return
        }
        outgoing = current
        outgoing.z = 0
        current = incoming
        if (incoming) {
            incoming.z = 1
            incoming.opacity = 0
        }
        fadeIn.target = incoming
        fadeOut.target = outgoing
        fadeIn.duration = ms
        fadeOut.duration = ms
        fade.start()
    }

    Component.onCompleted: {
        current = make()
        built = true
    }
    onDataKeyChanged: if (built) swap()

    Connections {
        target: root.Window.window
        enabled: !root.ready
        function onFrameSwapped() {
            if (root.visible && root.Window.window)
                root.ready = true
        }
    }

    ParallelAnimation {
        id: fade
        NumberAnimation { id: fadeIn; property: "opacity"; from: 0; to: 1; easing.type: Easing.OutCubic }
        NumberAnimation { id: fadeOut; property: "opacity"; from: 1; to: 0; easing.type: Easing.InCubic }
        onFinished: {
            if (root.outgoing) {
                root.outgoing.destroy()
                root.outgoing = null
            }
        }
    }
}
