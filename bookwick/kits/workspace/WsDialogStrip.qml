import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A tinted note inside a dialog: an icon and one or more lines of text in the tone's ink.
// Properties: text, icon (WsIcon name or glyph), tone ("info": soft blue; "danger": red).
Rectangle {
    id: strip
    objectName: "ws-dialog-strip"
    property string text
    property string icon: tone === "danger" ? "report" : "info"
    property string tone: "info"
    readonly property bool danger: tone === "danger"
    readonly property color inkColor: danger ? AppColors.dangerFg : WsPaint.infoInk
    implicitWidth: 320
    implicitHeight: Math.max(stripIcon.y - 11 + stripIcon.height, stripText.implicitHeight) + 22
    radius: 12
    color: danger ? AppColors.dangerBg : WsPaint.softFill
    border.width: 1
    border.color: danger ? Qt.rgba(AppColors.dangerFg.r, AppColors.dangerFg.g, AppColors.dangerFg.b, 0.28)
                         : WsPaint.softBorder

    WsIcon {
        id: stripIcon
        objectName: "ws-dialog-strip-icon"
        x: 13
        // Level with the first line of text, which is taller than the icon.
        y: 11 + Math.max(0, (stripText.font.pixelSize * 1.4 - 16) / 2)
        name: strip.icon
        size: 16
        color: strip.inkColor
    }
    VText {
        id: stripText
        objectName: "ws-dialog-strip-text"
        x: 39
        y: 11
        width: strip.width - 52
        text: strip.text
        color: strip.inkColor
        font.pixelSize: 12 * AppTypography.scale
        font.weight: Font.DemiBold
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
}
