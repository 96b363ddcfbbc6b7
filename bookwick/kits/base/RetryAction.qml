pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// The "Try again" action of a failed read, alone: a pressable text with the area's looks given as
// parameters (a link, an outlined or a filled button). RetryPrompt puts it under the sentence; a card that
// shows its own sentence puts it where its button stood.
//   font, color: the text's; fill, borderColor, borderWidth, radius: the box behind it (none by default);
//   hoverFill, pressedFill: the box's colour under a hovering pointer and while pressed (none by default); padding: each side of the text;
//   minHeight: the pressable height; retried(): it was pressed.
//   Optional looks, off by default: icon (a Component, bound to its file or not, drawn iconSize square, iconSpacing
//   before the text);
//   shadow ({color, dx, dy, blur, spread}, under the box as the workspace kit's glow draws it);
//   alignment (the text's place: centred, or with Qt.AlignLeft at `padding` from the left edge, with
//   Qt.AlignTop at verticalPadding from the top), verticalPadding (above and below the text or icon), minWidth.
//   look: a VButtonLook giving the font, color, fill, hoverFill, pressFill, borderColor, borderWidth, radius,
//   padding, verticalPadding, minHeight and minWidth it holds, so the action is drawn as the area's buttons are
//   (what the call site sets wins over it).
Item {
    id: action
    objectName: "retryAction"
    property VButtonLook look: null
    property font font: look?.font ?? Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale),
                                                weight: Font.DemiBold })
    property color color: look?.color ?? AppColors.brandInk
    property color fill: look?.fill ?? "transparent"
    property color hoverFill: look?.hoverFill ?? "transparent"
    property color pressedFill: look?.pressFill ?? "transparent"
    property color borderColor: look?.borderColor ?? "transparent"
    property real borderWidth: look?.borderWidth ?? 0
    property real radius: look?.radius ?? 8
    property real padding: look?.padding ?? 12
    property real minHeight: look?.minHeight ?? 44
    property alias textName: label.objectName
    signal retried()

    property Component icon: null
    property real iconSize: 16
    property real iconSpacing: 8
    property var shadow: null
    property int alignment: Qt.AlignCenter
    property real verticalPadding: look?.verticalPadding ?? 8
    property real minWidth: look?.minWidth ?? 0
    readonly property real iconRoom: icon ? iconSize + iconSpacing : 0

    implicitWidth: Math.max(minWidth, label.implicitWidth + iconRoom + 2 * padding)
    implicitHeight: Math.max(minHeight, Math.max(label.implicitHeight, icon ? iconSize : 0) + 2 * verticalPadding)
    width: implicitWidth
    height: implicitHeight

    VText {
        id: label
        readonly property bool centred: action.alignment === Qt.AlignCenter
        readonly property bool atLeft: (action.alignment & Qt.AlignLeft) !== 0
        readonly property bool atTop: (action.alignment & Qt.AlignTop) !== 0
        anchors.centerIn: centred ? parent : undefined
        anchors.horizontalCenterOffset: action.iconRoom / 2
        anchors.left: atLeft ? parent.left : undefined
        anchors.leftMargin: action.padding + action.iconRoom
        anchors.horizontalCenter: centred || atLeft ? undefined : parent.horizontalCenter
        anchors.top: atTop ? parent.top : undefined
        anchors.topMargin: action.verticalPadding
        anchors.verticalCenter: centred || atTop ? undefined : parent.verticalCenter
        text: "Try again"
        font: action.font
        color: action.color
    }
    BoundLoader {
        anchors.right: label.left
        anchors.rightMargin: action.iconSpacing
        anchors.verticalCenter: label.verticalCenter
        width: action.iconSize
        height: action.iconSize
        active: action.icon !== null
        sourceComponent: action.icon
    }
    Repeater {
        // Stacked translucent rounded boxes, the outer ones wider and fainter, adding up to the colour.
        model: action.shadow ? 6 : 0
        delegate: Rectangle {
            required property int index
            z: -2
            readonly property real grow: action.shadow.spread + action.shadow.blur / 2 * (index + 1) / 6
            x: action.shadow.dx - grow
            y: action.shadow.dy - grow
            width: Math.max(0, action.width + 2 * grow)
            height: Math.max(0, action.height + 2 * grow)
            radius: Math.max(0, action.radius + grow)
            color: action.shadow.color
            opacity: 1 / 6
        }
    }
    Rectangle {
        z: -1
        anchors.fill: parent
        readonly property bool hoverShown: action.hoverFill.a > 0 && hover.hovered
        readonly property bool pressedShown: action.pressedFill.a > 0 && tap.pressed
        visible: action.fill.a > 0 || action.borderWidth > 0 || hoverShown || pressedShown
        color: pressedShown ? action.pressedFill : hoverShown ? action.hoverFill : action.fill
        radius: action.radius
        border.color: action.borderColor
        border.width: action.borderWidth
    }
    HoverHandler { id: hover; enabled: action.hoverFill.a > 0 }
    VTapArea { id: tap; radius: action.radius; Accessible.name: "Try again"; enabled: action.enabled; onTapped: action.retried() }
}
