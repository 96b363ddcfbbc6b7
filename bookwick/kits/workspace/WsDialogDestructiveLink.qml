import QtQuick
import Velmora

// A red text link at the start edge of a dialog's actions, for removing something.
// Properties: label, icon (WsIcon name or glyph), tapped() on a tap.
WsInkSurface {
    id: link
    objectName: "ws-dialog-destructive-link"
    property string label
    property string icon: "trash"
    signal tapped()
    readonly property real s: AppTypography.scale
    radius: 9
    ink: AppColors.dangerFg
    implicitWidth: 16 + 14 + 7 + linkLabel.implicitWidth
    implicitHeight: Math.max(14, linkLabel.implicitHeight) + 16
    onClicked: link.tapped()

    Row {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        WsIcon { anchors.verticalCenter: parent.verticalCenter; name: link.icon; size: 14; color: AppColors.dangerFg }
        VText {
            id: linkLabel
            objectName: "ws-dialog-destructive-label"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(0, link.width - 37))
            text: link.label
            color: AppColors.dangerFg
            font.pixelSize: 13 * link.s
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }
}
