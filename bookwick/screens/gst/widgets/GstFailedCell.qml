import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Gst

// One failed month and form in the download grid: a red cross; hovering tells why.
//   reason: the engine's failure text (empty when it gave none).
Rectangle {
    id: cell
    objectName: "gst-failed-cell"
    property string reason: ""
    readonly property string tooltipText: GstFailureTexts.tooltip(reason)
    implicitWidth: 22
    implicitHeight: 22
    radius: 4
    color: AppColors.faded(AppColors.gstFailure, 0.15)
    VText {
        anchors.centerIn: parent
        text: "✕"
        color: AppColors.gstFailure
        font.pixelSize: 10 * AppTypography.scale
        font.weight: Font.Bold
    }
    HoverHandler { id: hover }
    VToolTip { text: cell.tooltipText; visible: hover.hovered; delay: 300 }
}
