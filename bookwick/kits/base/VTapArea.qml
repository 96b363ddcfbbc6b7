pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// What makes a hand-drawn control pressable: laid over its parent, it takes a click, and keyboard focus
// in reading order with the focus ring; Space, Enter or Return press it as a click does.
//   radius: the ring's corners (the parent's, when it has one); ringShown: false where the control draws its
//   own focus ring; tapped(): a click or a key press; hoverShown: the pointer resting on it is followed
//   (containsMouse), for a control that draws its own hover.
Item {
    id: area
    property real radius: cornersOf(parent)
    // Any item may be the parent; only some have corners.
    function cornersOf(item) { return item && item.radius !== undefined ? item.radius : 0 }
    // Held down by the pointer now (a view may draw its pressed look from it).
    readonly property bool pressed: pointer.pressed
    property bool ringShown: true
    property bool hoverShown: false
    readonly property bool containsMouse: pointer.containsMouse
    signal tapped()
    anchors.fill: parent
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.onPressAction: area.tapped()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            area.tapped()
        }
    }
    MouseArea {
        id: pointer
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        hoverEnabled: area.hoverShown
        onClicked: area.tapped()
    }
    // Made only while it shows: most controls never take focus from the keyboard, and a page holds many.
    BoundLoader {
        anchors.fill: parent
        z: 1000
        active: AppFocus.fromKeyboard && area.ringShown && area.activeFocus
        sourceComponent: VFocusRing { control: area; radius: area.radius }
    }
}
