import QtQuick
import Velmora

// Lays its children out in lines that wrap at its width, with separate gaps across and between lines;
// each line's items are centred on the line. Hidden and zero-sized children take no room.
//   hGap, vGap.
Item {
    id: wrap
    property real hGap: 8
    property real vGap: 4
    implicitHeight: 0

    function relayout() {
        let x = 0, y = 0, lineHeight = 0, line = []
        const place = function() {
            for (const c of line) c.y = y + (lineHeight - c.height) / 2
        }
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            // Hidden pieces and zero-sized helpers (a Repeater) take no room.
            if (!c.visible || (c.width <= 0 && c.height <= 0)) continue
            if (line.length > 0 && x + c.width > width + 0.5) {
                place()
                y += lineHeight + vGap
                x = 0; lineHeight = 0; line = []
            }
            c.x = x
            x += c.width + hGap
            lineHeight = Math.max(lineHeight, c.height)
            line.push(c)
        }
        place()
        implicitHeight = line.length > 0 ? y + lineHeight : 0
    }

    // What the lines depend on, as a binding rather than links from each child: a page is torn down with
    // its contexts first and its items after, and a binding goes quiet with the wrap's context, where a
    // link from a child would still call into the wrap while the child is taken apart.
    readonly property var shape: {
        const out = [width, hGap, vGap]
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            out.push(c.width, c.height, c.visible)
        }
        return out
    }
    onShapeChanged: Later.call(relayout)
    Component.onCompleted: relayout()
}
