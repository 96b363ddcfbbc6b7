import QtQuick

// The supplier pages' drawn icons: "document" (a page with a folded corner), "arrowUpRight", "book",
// "hourglass", "arrowRight" and "chevronRight".
Canvas {
    id: root
    property string kind: "document"
    property color color: "black"
    implicitWidth: 16
    implicitHeight: 16
    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = root.color
        ctx.lineWidth = Math.max(1.4, w / 11)
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        if (kind === "document") {
            ctx.moveTo(w * 0.25, h * 0.1); ctx.lineTo(w * 0.6, h * 0.1); ctx.lineTo(w * 0.78, h * 0.3)
            ctx.lineTo(w * 0.78, h * 0.9); ctx.lineTo(w * 0.25, h * 0.9); ctx.closePath()
            ctx.moveTo(w * 0.6, h * 0.1); ctx.lineTo(w * 0.6, h * 0.3); ctx.lineTo(w * 0.78, h * 0.3)
            ctx.moveTo(w * 0.36, h * 0.52); ctx.lineTo(w * 0.66, h * 0.52)
            ctx.moveTo(w * 0.36, h * 0.7); ctx.lineTo(w * 0.66, h * 0.7)
        } else if (kind === "arrowUpRight") {
            ctx.moveTo(w * 0.25, h * 0.75); ctx.lineTo(w * 0.75, h * 0.25)
            ctx.moveTo(w * 0.38, h * 0.25); ctx.lineTo(w * 0.75, h * 0.25); ctx.lineTo(w * 0.75, h * 0.62)
        } else if (kind === "book") {
            ctx.moveTo(w * 0.5, h * 0.25); ctx.lineTo(w * 0.5, h * 0.88)
            ctx.moveTo(w * 0.5, h * 0.25); ctx.quadraticCurveTo(w * 0.3, h * 0.12, w * 0.1, h * 0.2)
            ctx.lineTo(w * 0.1, h * 0.8); ctx.quadraticCurveTo(w * 0.3, h * 0.74, w * 0.5, h * 0.88)
            ctx.quadraticCurveTo(w * 0.7, h * 0.74, w * 0.9, h * 0.8); ctx.lineTo(w * 0.9, h * 0.2)
            ctx.quadraticCurveTo(w * 0.7, h * 0.12, w * 0.5, h * 0.25)
        } else if (kind === "hourglass") {
            ctx.moveTo(w * 0.25, h * 0.1); ctx.lineTo(w * 0.75, h * 0.1); ctx.lineTo(w * 0.25, h * 0.9)
            ctx.lineTo(w * 0.75, h * 0.9); ctx.closePath()
        } else if (kind === "arrowRight") {
            ctx.moveTo(w * 0.15, h * 0.5); ctx.lineTo(w * 0.85, h * 0.5)
            ctx.moveTo(w * 0.55, h * 0.22); ctx.lineTo(w * 0.85, h * 0.5); ctx.lineTo(w * 0.55, h * 0.78)
        } else if (kind === "chevronRight") {
            ctx.moveTo(w * 0.38, h * 0.25); ctx.lineTo(w * 0.62, h * 0.5); ctx.lineTo(w * 0.38, h * 0.75)
        }
        ctx.stroke()
    }
}
