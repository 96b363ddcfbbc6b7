import QtQuick

// A small drawn icon (no font needed): "up" and "down" arrows, a "chevronDown" and a "back" arrow, a
// "calendar" and "compare" arrows (one each way).
Canvas {
    id: root
    property string kind: "up"
    property color color: "black"
    implicitWidth: 13
    implicitHeight: 13
    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = root.color
        ctx.lineWidth = Math.max(1.5, w / 8)
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath()
        if (kind === "up" || kind === "down") {
            const top = h * 0.15, bottom = h * 0.85, mid = w / 2, arm = w * 0.3
            const tip = kind === "up" ? top : bottom
            const tail = kind === "up" ? bottom : top
            const back = kind === "up" ? tip + arm : tip - arm
            ctx.moveTo(mid, tail); ctx.lineTo(mid, tip)
            ctx.moveTo(mid - arm, back); ctx.lineTo(mid, tip); ctx.lineTo(mid + arm, back)
        } else if (kind === "chevronDown") {
            ctx.moveTo(w * 0.25, h * 0.38); ctx.lineTo(w * 0.5, h * 0.62); ctx.lineTo(w * 0.75, h * 0.38)
        } else if (kind === "chevronRight") {
            ctx.moveTo(w * 0.38, h * 0.25); ctx.lineTo(w * 0.62, h * 0.5); ctx.lineTo(w * 0.38, h * 0.75)
        } else if (kind === "calendar") {
            ctx.rect(w * 0.15, h * 0.22, w * 0.7, h * 0.63)
            ctx.moveTo(w * 0.15, h * 0.42); ctx.lineTo(w * 0.85, h * 0.42)
            ctx.moveTo(w * 0.35, h * 0.12); ctx.lineTo(w * 0.35, h * 0.3)
            ctx.moveTo(w * 0.65, h * 0.12); ctx.lineTo(w * 0.65, h * 0.3)
        } else if (kind === "compare") {
            ctx.moveTo(w * 0.15, h * 0.35); ctx.lineTo(w * 0.85, h * 0.35)
            ctx.moveTo(w * 0.65, h * 0.15); ctx.lineTo(w * 0.85, h * 0.35); ctx.lineTo(w * 0.65, h * 0.55)
            ctx.moveTo(w * 0.85, h * 0.65); ctx.lineTo(w * 0.15, h * 0.65)
            ctx.moveTo(w * 0.35, h * 0.45); ctx.lineTo(w * 0.15, h * 0.65); ctx.lineTo(w * 0.35, h * 0.85)
        } else if (kind === "back") {
            ctx.moveTo(w * 0.8, h * 0.5); ctx.lineTo(w * 0.2, h * 0.5)
            ctx.moveTo(w * 0.45, h * 0.25); ctx.lineTo(w * 0.2, h * 0.5); ctx.lineTo(w * 0.45, h * 0.75)
        }
        ctx.stroke()
    }
}
