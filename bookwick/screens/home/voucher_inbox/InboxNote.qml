import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A small grey icon and a wrapping line beside it.
Item {
    id: note
    property string icon: "info"
    property alias text: label.text
    implicitHeight: visible ? Math.max(label.implicitHeight, 18) : 0
    height: implicitHeight
    WsIcon { id: glyph; y: 1; name: note.icon; size: 15 * AppTypography.scale; color: AppColors.textSecondary }
    VText {
        id: label
        objectName: note.objectName + "Text"
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        wrapMode: Text.Wrap
        font.pixelSize: 12.5 * AppTypography.scale
        color: AppColors.textSecondary
    }
}
