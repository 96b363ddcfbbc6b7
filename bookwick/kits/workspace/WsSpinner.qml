import QtQuick
import QtQuick.Shapes
import Velmora
import Velmora.WorkspaceKit

// The kit's 18 by 18 progress spinner (stroke 2), shown in a row's trailing place while it is busy.
Item {
    id: spinner
    property color color: AccentScope.scoped ? AccentScope.color : WsPaint.accent
    implicitWidth: 18
    implicitHeight: 18
    Shape {
        anchors.fill: parent
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.width / 2
                centerY: spinner.height / 2
                radiusX: spinner.width / 2 - 1
                radiusY: spinner.height / 2 - 1
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0; to: 360; duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
