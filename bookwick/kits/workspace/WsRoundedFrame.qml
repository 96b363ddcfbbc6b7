import QtQuick
import QtQuick.Shapes

// Drawn over a card's content: paints the corners outside the rounded shape in `cornerColor` (so the
// content looks clipped to it) and draws the one-pixel border.
//   radius, borderColor, cornerColor, borderWidth (1).
Shape {
    id: frame
    property real radius: 16
    property color borderColor: "transparent"
    property color cornerColor: "transparent"
    property real borderWidth: 1
    layer.enabled: true
    layer.samples: 4

    function rounded(inset) {
        const w = width - 2 * inset, h = height - 2 * inset
        const r = Math.max(0, Math.min(radius - inset, w / 2, h / 2))
        const a = inset, b = inset
        return "M " + (a + r) + " " + b + " L " + (a + w - r) + " " + b
             + " A " + r + " " + r + " 0 0 1 " + (a + w) + " " + (b + r)
             + " L " + (a + w) + " " + (b + h - r) + " A " + r + " " + r + " 0 0 1 " + (a + w - r) + " " + (b + h)
             + " L " + (a + r) + " " + (b + h) + " A " + r + " " + r + " 0 0 1 " + a + " " + (b + h - r)
             + " L " + a + " " + (b + r) + " A " + r + " " + r + " 0 0 1 " + (a + r) + " " + b + " Z"
    }

    ShapePath {
        strokeColor: "transparent"
        strokeWidth: 0
        fillColor: frame.cornerColor
        fillRule: ShapePath.OddEvenFill
        PathSvg {
            path: "M 0 0 L " + frame.width + " 0 L " + frame.width + " " + frame.height + " L 0 " + frame.height
                  + " Z " + frame.rounded(0)
        }
    }
    ShapePath {
        strokeColor: frame.borderColor
        strokeWidth: frame.borderWidth
        fillColor: "transparent"
        PathSvg { path: frame.rounded(frame.borderWidth / 2) }
    }
}
