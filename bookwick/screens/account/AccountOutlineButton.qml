import QtQuick
import Velmora
import Velmora.Account

// An outlined button in the accent ink (a page's "Try again").
//   label (text); onTap (function, optional: absent draws it faint and it ignores taps).
Rectangle {
    id: button
    property string label: ""
    property var onTap: null
    readonly property bool active: typeof onTap === "function"
    implicitWidth: labelText.implicitWidth + 36
    implicitHeight: Math.max(40, labelText.implicitHeight + 20)
    radius: 11
    color: "transparent"
    border.width: 1
    border.color: WsPaint.accentInk
    opacity: active ? 1 : 0.5
    VText {
        id: labelText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width - 24)
        text: button.label
        color: WsPaint.accentInk
        font.pixelSize: 13.5 * AppTypography.scale
        font.weight: 700
        elide: Text.ElideRight
    }
    WsInkSurface {
        anchors.fill: parent
        radius: button.radius
        ink: WsPaint.accentInk
        enabled: button.active
        onClicked: button.onTap()
    }
}
