import QtQuick
import Velmora

// The "Try again" action of a failed read, alone: a pressable text with the area's looks given as
// parameters (a link, an outlined or a filled button). RetryPrompt puts it under the sentence; a card that
// shows its own sentence puts it where its button stood.
//   font, color: the text's; fill, borderColor, borderWidth, radius: the box behind it (none by default);
//   padding: each side of the text; minHeight: the pressable height; retried(): it was pressed.
Item {
    id: action
    objectName: "retryAction"
    property font font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(14 * AppTypography.scale),
                                  weight: Font.DemiBold })
    property color color: AppColors.brandInk
    property color fill: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 8
    property real padding: 12
    property real minHeight: 44
    property alias textName: label.objectName
    signal retried()
    implicitWidth: label.implicitWidth + 2 * padding
    implicitHeight: Math.max(minHeight, label.implicitHeight + 16)
    width: implicitWidth
    height: implicitHeight

    VText {
        id: label
        anchors.centerIn: parent
        text: "Try again"
        font: action.font
        color: action.color
    }
    Rectangle {
        z: -1
        anchors.fill: parent
        visible: action.fill.a > 0 || action.borderWidth > 0
        color: action.fill
        radius: action.radius
        border.color: action.borderColor
        border.width: action.borderWidth
    }
    VTapArea { radius: action.radius; Accessible.name: "Try again"; enabled: action.enabled; onTapped: action.retried() }
}
