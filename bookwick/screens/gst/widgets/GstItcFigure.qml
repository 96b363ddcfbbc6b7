import QtQuick
import Velmora
import Velmora.Gst

// One figure of an ITC row: the value, bold in its colour, above a small muted caption.
Column {
    property var figure: ({})
    readonly property real s: AppTypography.scale
    spacing: 1
    VText {
        width: parent.width - 8
        elide: Text.ElideRight
        text: parent.figure.value || ""
        font.pixelSize: 14 * parent.s
        font.weight: Font.Bold
        color: parent.figure.color || AppColors.gstMutedText
    }
    VText {
        width: parent.width - 8
        wrapMode: Text.WordWrap
        text: parent.figure.caption || ""
        font.pixelSize: 11 * parent.s
        color: AppColors.gstMutedText
    }
}
