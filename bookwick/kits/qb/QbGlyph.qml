import QtQuick

// The kit's drawn icons: "share" (three joined dots), "info" (an i in a ring), "open" (an arrow out of a
// box: open in a new view), "receipt" (a slip with a torn foot and lines), "calendar" (a date range), "pause"
// (two bars in a ring: a question that cannot be asked yet), "search" (a magnifier), "handshake" (two hands
// meeting from the sides, each with its cuff), "warehouse" (a shed with a roller door), "balance" (a pair of
// scales).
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
    // Each kind's drawing by its name; any other name draws "share".
    readonly property var painters: ({
        info: function (ctx, w, h) {
            ctx.beginPath()
            ctx.arc(w / 2, h / 2, w / 2 - ctx.lineWidth, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(w / 2, h * 0.45); ctx.lineTo(w / 2, h * 0.72)
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(w / 2, h * 0.3, ctx.lineWidth * 0.75, 0, 2 * Math.PI)
            ctx.fill()
        },
        open: function (ctx, w, h) {
            ctx.beginPath()
            ctx.moveTo(w * 0.45, h * 0.15); ctx.lineTo(w * 0.15, h * 0.15); ctx.lineTo(w * 0.15, h * 0.85)
            ctx.lineTo(w * 0.85, h * 0.85); ctx.lineTo(w * 0.85, h * 0.55)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(w * 0.45, h * 0.55); ctx.lineTo(w * 0.88, h * 0.12)
            ctx.moveTo(w * 0.6, h * 0.12); ctx.lineTo(w * 0.88, h * 0.12); ctx.lineTo(w * 0.88, h * 0.4)
            ctx.stroke()
        },
        handshake: function (ctx, w, h) {
            ctx.lineJoin = "round"
            ctx.lineCap = "round"
            ctx.beginPath()
            // The sleeves' ends at either side.
            ctx.moveTo(w * 0.08, h * 0.3); ctx.lineTo(w * 0.08, h * 0.68)
            ctx.moveTo(w * 0.92, h * 0.3); ctx.lineTo(w * 0.92, h * 0.68)
            // The hands meeting: the upper edges with the thumb over, the lower edge with the fingers under.
            ctx.moveTo(w * 0.08, h * 0.36); ctx.lineTo(w * 0.4, h * 0.26); ctx.lineTo(w * 0.6, h * 0.4)
            ctx.moveTo(w * 0.92, h * 0.36); ctx.lineTo(w * 0.64, h * 0.27); ctx.lineTo(w * 0.5, h * 0.33)
            ctx.moveTo(w * 0.08, h * 0.62); ctx.lineTo(w * 0.34, h * 0.76); ctx.lineTo(w * 0.68, h * 0.5); ctx.lineTo(w * 0.92, h * 0.62)
            ctx.moveTo(w * 0.47, h * 0.7); ctx.lineTo(w * 0.57, h * 0.62)
            ctx.stroke()
        },
        calendar: function (ctx, w, h) {
            ctx.beginPath()
            ctx.rect(w * 0.14, h * 0.22, w * 0.72, h * 0.64)
            ctx.moveTo(w * 0.14, h * 0.42); ctx.lineTo(w * 0.86, h * 0.42)
            ctx.moveTo(w * 0.34, h * 0.1); ctx.lineTo(w * 0.34, h * 0.3)
            ctx.moveTo(w * 0.66, h * 0.1); ctx.lineTo(w * 0.66, h * 0.3)
            ctx.stroke()
            ctx.fillRect(w * 0.3, h * 0.56, w * 0.4, h * 0.14)
        },
        warehouse: function (ctx, w, h) {
            ctx.beginPath()
            ctx.moveTo(w * 0.1, h * 0.42); ctx.lineTo(w * 0.5, h * 0.15); ctx.lineTo(w * 0.9, h * 0.42)
            ctx.lineTo(w * 0.9, h * 0.88); ctx.lineTo(w * 0.1, h * 0.88); ctx.closePath()
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(w * 0.3, h * 0.88); ctx.lineTo(w * 0.3, h * 0.55); ctx.lineTo(w * 0.7, h * 0.55); ctx.lineTo(w * 0.7, h * 0.88)
            ctx.moveTo(w * 0.3, h * 0.7); ctx.lineTo(w * 0.7, h * 0.7)
            ctx.stroke()
        },
        balance: function (ctx, w, h) {
            ctx.beginPath()
            ctx.moveTo(w * 0.5, h * 0.12); ctx.lineTo(w * 0.5, h * 0.85)
            ctx.moveTo(w * 0.3, h * 0.85); ctx.lineTo(w * 0.7, h * 0.85)
            ctx.moveTo(w * 0.15, h * 0.25); ctx.lineTo(w * 0.85, h * 0.25)
            ctx.moveTo(w * 0.15, h * 0.25); ctx.lineTo(w * 0.05, h * 0.55); ctx.lineTo(w * 0.25, h * 0.55); ctx.closePath()
            ctx.moveTo(w * 0.85, h * 0.25); ctx.lineTo(w * 0.75, h * 0.55); ctx.lineTo(w * 0.95, h * 0.55); ctx.closePath()
            ctx.stroke()
        },
        search: function (ctx, w, h) {
            ctx.beginPath()
            ctx.arc(w * 0.43, h * 0.43, w * 0.27, 0, 2 * Math.PI)
            ctx.moveTo(w * 0.63, h * 0.63); ctx.lineTo(w * 0.88, h * 0.88)
            ctx.stroke()
        },
        pause: function (ctx, w, h) {
            ctx.beginPath()
            ctx.arc(w / 2, h / 2, w / 2 - ctx.lineWidth, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.fillRect(w * 0.36, h * 0.32, w * 0.09, h * 0.36)
            ctx.fillRect(w * 0.55, h * 0.32, w * 0.09, h * 0.36)
        },
        receipt: function (ctx, w, h) {
            ctx.beginPath()
            ctx.moveTo(w * 0.2, h * 0.1); ctx.lineTo(w * 0.8, h * 0.1); ctx.lineTo(w * 0.8, h * 0.9)
            ctx.lineTo(w * 0.7, h * 0.82); ctx.lineTo(w * 0.6, h * 0.9); ctx.lineTo(w * 0.5, h * 0.82)
            ctx.lineTo(w * 0.4, h * 0.9); ctx.lineTo(w * 0.3, h * 0.82); ctx.lineTo(w * 0.2, h * 0.9)
            ctx.closePath()
            ctx.stroke()
            ctx.beginPath()
            for (const y of [0.3, 0.45, 0.6]) { ctx.moveTo(w * 0.33, h * y); ctx.lineTo(w * 0.67, h * y) }
            ctx.stroke()
        },
        share: function (ctx, w, h) {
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
    })
    onPaint: {
        const ctx = getContext("2d")
        const w = width, h = height
        ctx.reset()
        ctx.strokeStyle = root.color
        ctx.fillStyle = root.color
        ctx.lineWidth = Math.max(1.5, w / 12)
        const paint = root.painters[root.kind] || root.painters.share
        paint(ctx, w, h)
    }
}
