import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A button of a row notice, in flag ink.
//   label (text); icon (WsIcon name or glyph, optional);
//   onTap (function, optional): absent draws it at half strength and it ignores taps;
//   primary (bool): surface fill with a flag-ink border and a bold label.
Rectangle {
    id: button
    objectName: "wsNoticeButton"
    property string label: ""
    property string icon: ""
    property var onTap: null
    property bool primary: false
    readonly property bool active: typeof onTap === "function"
    readonly property color ink: WsPaint.flagText
    readonly property real padX: primary ? 13 : 11
    implicitWidth: content.implicitWidth + 2 * padX
    implicitHeight: content.implicitHeight + 16
    width: implicitWidth
    height: implicitHeight
    radius: 9
    color: primary ? AppColors.surface : "transparent"
    border.width: primary ? 1 : 0
    border.color: Qt.rgba(ink.r, ink.g, ink.b, 0.45)
    opacity: active ? 1 : 0.5

    Row {
        id: content
        anchors.centerIn: parent
        spacing: button.icon !== "" ? 7 : 0
        WsIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            // No icon takes no room.
            visible: button.icon !== ""
            width: visible ? size : 0
            size: 14
            color: button.ink
        }
        VText {
            objectName: "wsNoticeButtonLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            color: button.ink
            font.pixelSize: 12.5 * AppTypography.scale
            font.weight: button.primary ? 700 : 600
        }
    }
    WsInkSurface {
        anchors.fill: parent
        objectName: "wsNoticeTap"
        radius: 9
        ink: button.ink
        enabled: button.active
        onClicked: button.onTap()
    }
}
