import QtQuick
import Velmora
import Velmora.Charts

// Touch and hover over a painted chart: the touched bar or point shows its tip on a dark background,
// centred above it. A touch pins the tip until a touch elsewhere or a change of data; hovering shows the tip
// under the pointer while it stays.
MouseArea {
    id: overlay
    required property ChartPaint paint
    property int pinned: -1
    property int hovered: -1
    readonly property int index: hovered >= 0 ? hovered : pinned
    readonly property var tip: index >= 0 ? paint.tip(index) : ({})
    hoverEnabled: true
    onPressed: mouse => { pinned = paint.tipAt(mouse.x, mouse.y); hovered = -1 }
    onPositionChanged: mouse => { if (!pressed) hovered = paint.tipAt(mouse.x, mouse.y) }
    onExited: hovered = -1
    function forget() { pinned = -1; hovered = -1 }
    Connections {
        target: overlay.paint
        function onSourceChanged() { overlay.forget() }
    }
    Connections {
        target: overlay.paint.source
        function onChanged() { overlay.forget() }
    }

    Rectangle {
        id: box
        objectName: "chart-tip"
        visible: overlay.index >= 0
        z: 10
        readonly property point at: visible ? overlay.paint.placeTip(overlay.index, width, height) : Qt.point(0, 0)
        x: at.x
        y: at.y
        width: lines.implicitWidth + 16
        height: lines.implicitHeight + 12
        radius: 6
        color: AppColors.chartTipFill
        // On the dark page the dark box needs an edge.
        border.width: AppColors.background.hslLightness < 0.5 ? 1 : 0
        border.color: AppColors.line
        Column {
            id: lines
            x: 8
            y: 6
            Repeater {
                model: overlay.tip.lines || []
                delegate: VText {
                    required property var modelData
                    objectName: "chart-tip-line"
                    anchors.horizontalCenter: parent.horizontalCenter
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.text
                    color: "white"
                    font.pixelSize: Math.max(1, Math.round(modelData.size))
                    font.weight: modelData.weight
                }
            }
        }
    }
}
