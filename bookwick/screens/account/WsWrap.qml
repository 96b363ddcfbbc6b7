import QtQuick

// Lays its children out in lines that wrap at its width, with separate gaps across and between lines;
// each line's items are centred on the line. Hidden and zero-sized children take no room.
//   hGap, vGap.
Item {
    id: wrap
    property real hGap: 8
    property real vGap: 4
    implicitHeight: 0
    property var watched: []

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

    function relayoutLater() {
        // A child may outlive the wrap by a moment while a page is torn down.
        if (typeof relayout === "function") Qt.callLater(relayout)
    }

    onWidthChanged: Qt.callLater(relayout)
    onHGapChanged: Qt.callLater(relayout)
    onVGapChanged: Qt.callLater(relayout)
    onChildrenChanged: {
        for (let i = 0; i < children.length; ++i) {
            const c = children[i]
            if (watched.indexOf(c) >= 0) continue
            watched.push(c)
            // Connected to a method of the wrap, so the links go when the wrap does.
            c.widthChanged.connect(relayoutLater)
            c.heightChanged.connect(relayoutLater)
            c.visibleChanged.connect(relayoutLater)
        }
        Qt.callLater(relayout)
    }
    Component.onCompleted: relayout()
}
