import QtQuick

// The two drawn icons of the info sheets: "close" (a cross) and "chevronRight" (rounded).
Canvas {
    id: root
    property string kind: "close"
    property color color: "black"
    implicitWidth: 20
    implicitHeight: 20
    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = root.color
        ctx.lineWidth = Math.max(1.6, w / 10)
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        if (kind === "chevronRight") {
            ctx.moveTo(w * 0.38, h * 0.22); ctx.lineTo(w * 0.66, h * 0.5); ctx.lineTo(w * 0.38, h * 0.78)
        } else {
            ctx.moveTo(w * 0.25, h * 0.25); ctx.lineTo(w * 0.75, h * 0.75)
            ctx.moveTo(w * 0.75, h * 0.25); ctx.lineTo(w * 0.25, h * 0.75)
        }
        ctx.stroke()
    }
}
