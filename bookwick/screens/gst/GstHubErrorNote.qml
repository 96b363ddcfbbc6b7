import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The hub's error box: the danger-tinted box with the sentence and a small close button.
//   text; closed() on a tap on the close button.
Rectangle {
    id: note
    objectName: "gstHubError"
    property string text
    signal closed()
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(closeButton.height, message.implicitHeight) + 20
    radius: 10
    color: AppColors.iconBgRed
    border.width: 1
    border.color: AppColors.faded(AppColors.dangerFg, 0.25)
    WsIcon {
        id: mark
        x: 12
        y: 11
        name: "error"
        size: 17 * note.s
        color: AppColors.dangerFg
    }
    VText {
        id: message
        objectName: note.objectName + "Text"
        x: mark.x + mark.width + 10
        y: 10
        width: note.width - x - closeButton.width - 14
        text: note.text
        wrapMode: Text.Wrap
        color: AppColors.textPrimary
        font.pixelSize: 12.5 * note.s
    }
    Item {
        id: closeButton
        objectName: note.objectName + "Close"
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: 6
        width: 28
        height: 28
        WsIcon { anchors.centerIn: parent; name: "close"; size: 14; color: AppColors.gstMutedText }
        TapHandler { onTapped: note.closed() }
    }
}
