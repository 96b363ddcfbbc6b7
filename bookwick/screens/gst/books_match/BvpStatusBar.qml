import QtQuick
import Velmora
import Velmora.Gst

// One line under the result: the scope on the left, the run's time and the statement's state on the right.
Rectangle {
    id: bar
    objectName: "bvp-status-bar"
    required property GstBvpFrameView frame
    readonly property real s: AppTypography.scale
    height: Math.max(left.implicitHeight, right.implicitHeight) + 10
    color: frame.panelColor()
    Rectangle { width: parent.width; height: 1; color: bar.frame.borderColor() }
    VText {
        id: left
        objectName: "bvp-status-left"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: (parent.width - 24) * 0.75 - 8
        elide: Text.ElideRight
        text: bar.frame.statusBar.left || ""
        font.pixelSize: 11.5 * bar.s
        color: bar.frame.ink(2)
    }
    VText {
        id: right
        objectName: "bvp-status-right"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: (parent.width - 24) * 0.25
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        text: bar.frame.statusBar.right || ""
        font.pixelSize: 11.5 * bar.s
        color: bar.frame.ink(2)
    }
}
