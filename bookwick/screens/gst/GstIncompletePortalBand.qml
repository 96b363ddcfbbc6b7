pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// The band over the hub while held portal files cannot be read: what that means for Books vs Portal, and
// the first six file names, each selectable so it can be copied. `texts` is gstIncompleteBandTexts.
Rectangle {
    id: band
    objectName: "gstIncompletePortalBand"
    property var texts: ({})
    readonly property real s: AppTypography.scale
    radius: 12
    color: AppColors.iconBgRed
    border.width: 1
    border.color: AppColors.faded(AppColors.dangerFg, 0.35)
    implicitHeight: bandColumn.implicitHeight + 32

    WsIcon {
        id: bandIcon
        x: 16
        y: 16
        name: "report"
        size: 22
        color: AppColors.dangerFg
    }
    Column {
        id: bandColumn
        anchors.left: bandIcon.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        spacing: 6
        VText {
            objectName: "gstBandTitle"
            width: parent.width
            wrapMode: Text.WordWrap
            text: band.texts.title || ""
            font.pixelSize: 14.5 * band.s
            font.weight: Font.Bold
            color: AppColors.textPrimary
        }
        VText {
            objectName: "gstBandBody"
            width: parent.width
            wrapMode: Text.WordWrap
            text: band.texts.body || ""
            font.pixelSize: 13 * band.s
            lineHeight: 1.35
            color: AppColors.textPrimary
        }
        Repeater {
            objectName: "gstBandNames"
            model: band.texts.names || []
            TextEdit {
                required property var modelData
                width: bandColumn.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.WrapAnywhere
                text: modelData
                font.family: "monospace"
                font.pixelSize: 12 * band.s
                color: AppColors.gstMutedText
                selectionColor: AppColors.faded(AppColors.gstAccent, 0.35)
            }
        }
        VText {
            objectName: "gstBandMore"
            visible: text !== ""
            text: band.texts.more || ""
            font.pixelSize: 12 * band.s
            color: AppColors.gstMutedText
        }
    }
}
