pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow under a rounded piece, drawn as stacked translucent rounded rectangles (there is no blur
// effect to lean on). Put it as the first child of the piece's parent, under the piece.
//   target: the piece; shadow: a wsShadow (colour, dx, dy, blur, spread); radius: the piece's corner.
Item {
    id: glow
    property Item target: null
    property var shadow: null
    property real radius: 0
    readonly property int steps: 6
    visible: target !== null && shadow !== null && target.visible
    x: target ? target.x : 0
    y: target ? target.y : 0
    width: target ? target.width : 0
    height: target ? target.height : 0

    Repeater {
        model: glow.visible ? glow.steps : 0
        delegate: Rectangle {
            required property int index
            // The outer layers spread wider and fainter; together they add up to the shadow's colour.
            readonly property real grow: glow.shadow.spread + glow.shadow.blur / 2 * (index + 1) / glow.steps
            x: glow.shadow.dx - grow
            y: glow.shadow.dy - grow
            width: Math.max(0, glow.width + 2 * grow)
            height: Math.max(0, glow.height + 2 * grow)
            radius: Math.max(0, glow.radius + grow)
            color: glow.shadow.color
            opacity: 1 / glow.steps
        }
    }
}
