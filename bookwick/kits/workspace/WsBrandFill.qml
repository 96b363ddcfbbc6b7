import QtQuick
import QtQuick.Shapes
import Velmora.WorkspaceKit

// A rounded square filled with the brand gradient, running from the top left to the bottom right corner.
//   radius: the corner radius; size comes from width and height.
Shape {
    id: fill
    property real radius: 0
    layer.enabled: true
    layer.samples: 4
    ShapePath {
        strokeColor: "transparent"
        strokeWidth: 0
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: fill.width; y2: fill.height
            GradientStop { position: 0; color: WsDecor.brandStart }
            GradientStop { position: 0.62; color: WsDecor.brandMiddle }
            GradientStop { position: 1; color: WsDecor.brandEnd }
        }
        PathSvg {
            path: {
                const w = fill.width, h = fill.height
                const r = Math.min(fill.radius, w / 2, h / 2)
                return "M " + r + " 0 L " + (w - r) + " 0 A " + r + " " + r + " 0 0 1 " + w + " " + r
                     + " L " + w + " " + (h - r) + " A " + r + " " + r + " 0 0 1 " + (w - r) + " " + h
                     + " L " + r + " " + h + " A " + r + " " + r + " 0 0 1 0 " + (h - r)
                     + " L 0 " + r + " A " + r + " " + r + " 0 0 1 " + r + " 0 Z"
            }
        }
    }
}
