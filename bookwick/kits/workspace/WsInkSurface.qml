import QtQuick
import Velmora

// A tappable surface of the kit: hover and press highlight inside its own rounded shape, colour changes
// over 200 ms, and a tap reported as clicked() while enabled. While enabled it takes keyboard focus in
// reading order, shows the focus ring, and Space or Enter taps it.
// Properties: color (the fill), radius, ink (the highlight's colour), hovered, pressed (read-only).
Rectangle {
    id: surface
    property color ink: AppColors.textPrimary
    readonly property bool hovered: tapArea.containsMouse
    readonly property bool pressed: tapArea.pressed
    signal clicked()
    color: "transparent"
    activeFocusOnTab: enabled
    Behavior on color { ColorAnimation { duration: 200 } }

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            if (surface.enabled) surface.clicked()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: surface.radius
        color: surface.ink
        opacity: !surface.enabled ? 0 : tapArea.pressed ? 0.12 : tapArea.containsMouse ? 0.05 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        enabled: surface.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: surface.clicked()
    }
    WsFocusRing {}
}
