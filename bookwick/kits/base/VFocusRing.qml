import QtQuick
import Velmora

// The ring on a control that has keyboard focus, drawn just inside its parent's edge (so no clip can
// hide it) with the parent's corner radius. Shown only while focus moves by keyboard: a click never
// leaves a ring behind.
//   control: the item whose focus counts (the parent by default; a search box passes its text field).
Rectangle {
    objectName: "focusRing"
    property Item control: parent
    // AppFocus is read first, so the input watch is running before the first key press.
    readonly property bool shown: AppFocus.fromKeyboard && control !== null && control.activeFocus
    anchors.fill: parent
    radius: cornersOf(parent)
    // Any item may be the parent; only some have corners.
    function cornersOf(item) { return item && item.radius !== undefined ? item.radius : 0 }
    z: 1000
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: AppColors.focusRing
    // On a fill of the ring's own hue (a primary button, the chosen pill) this line carries the ring.
    Rectangle {
        objectName: "focusRingInner"
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, parent.radius - 2)
        color: "transparent"
        border.width: 1.5
        border.color: AppColors.focusRingInner
    }
}
