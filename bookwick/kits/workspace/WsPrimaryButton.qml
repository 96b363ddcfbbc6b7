import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The kit's one filled button.
//   label (text); icon (WsIcon name or a glyph, optional);
//   onTap (function, optional): absent (null) draws the button grey and it ignores taps;
//   large (bool): the bottom-bar and narrow-dialog size;
//   color (colour, optional): the fill when enabled, the accent when not set (dialogs pass the danger ink).
// The label is white on the fill (dark on a fill too light for white, e.g. the dark theme's danger ink).
// Its implicit width is its content's; a parent may make it wider (the content stays centred).
Item {
    id: button
    property string label: ""
    property string icon: ""
    property var onTap: null
    property bool large: false
    property color color: AccentScope.scoped ? AccentScope.color : WsPaint.accent
    readonly property bool active: typeof onTap === "function"
    readonly property real s: AppTypography.scale
    readonly property real padX: large ? 22 : 18
    readonly property real padY: large ? 13 : 11
    readonly property color fill: active ? color : AppColors.pillBg
    readonly property color ink: active ? WsDecor.buttonLabel(color) : AppColors.textSecondary

    // The content's natural width: icon, gap and the whole label.
    readonly property real naturalContentWidth: (icon !== "" ? 16 + 8 : 0) + Math.ceil(labelMetrics.advanceWidth) + 1
    implicitWidth: naturalContentWidth + 2 * padX
    implicitHeight: Math.max(content.implicitHeight, labelText.font.pixelSize * 1.25) + 2 * padY

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: button.label
    }
    WsGlow {
        objectName: "wsButtonGlow"
        target: face
        radius: face.radius
        shadow: button.active ? WsDecor.buttonGlow(button.color) : null
    }
    Rectangle {
        id: face
        objectName: "wsButtonFace"
        anchors.fill: parent
        radius: button.large ? 12 : 11
        color: button.fill
        Behavior on color { ColorAnimation { duration: 200 } }
        Row {
            id: content
            anchors.centerIn: parent
            width: Math.min(button.naturalContentWidth, button.width - 2 * button.padX)
            spacing: button.icon !== "" ? 8 : 0
            WsIcon {
                id: iconItem
                anchors.verticalCenter: parent.verticalCenter
                name: button.icon
                // No icon takes no room.
                visible: button.icon !== ""
                width: visible ? size : 0
                size: 16
                color: button.ink
            }
            VText {
                id: labelText
                objectName: "wsButtonLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, content.width - iconItem.width - content.spacing)
                text: button.label
                color: button.ink
                font.pixelSize: (button.large ? 14.5 : 13.5) * button.s
                font.weight: 700
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        WsInkSurface {
            anchors.fill: parent
            objectName: "wsButtonTap"
            radius: face.radius
            ink: WsPaint.onAccent
            enabled: button.active
            onClicked: button.onTap()
        }
    }
}
