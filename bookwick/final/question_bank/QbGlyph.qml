import QtQuick

// The kit's drawn icon: "share" (three joined dots).
Canvas {
    id: root
    property string kind: "share"
    property color color: "black"
    implicitWidth: 18
    implicitHeight: 18
    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = root.color
        ctx.fillStyle = root.color
        ctx.lineWidth = Math.max(1.5, w / 12)
        const r = w * 0.12
        const pts = [[w * 0.75, h * 0.2], [w * 0.25, h * 0.5], [w * 0.75, h * 0.8]]
        ctx.beginPath()
        ctx.moveTo(pts[0][0], pts[0][1]); ctx.lineTo(pts[1][0], pts[1][1]); ctx.lineTo(pts[2][0], pts[2][1])
        ctx.stroke()
        for (const p of pts) {
            ctx.beginPath()
            ctx.arc(p[0], p[1], r, 0, 2 * Math.PI)
            ctx.fill()
        }
    }
}
