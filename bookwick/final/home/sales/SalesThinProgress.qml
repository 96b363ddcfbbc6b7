pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A thin bar of a read under way: a short segment running along a track, animated only while shown.
Rectangle {
    id: track
    width: parent ? parent.width : 200
    height: 3
    radius: 1.5
    color: AppColors.track
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Loading"
    Rectangle {
        id: runner
        width: track.width * 0.3
        height: track.height
        radius: track.radius
        color: AppColors.accent
        NumberAnimation on x {
            running: track.visible
            loops: Animation.Infinite
            from: -runner.width
            to: track.width
            duration: 1100
        }
    }
}
