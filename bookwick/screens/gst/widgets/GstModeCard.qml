import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.Gst

// One way of signing in, as a card with a radio mark: the chosen one has a filled mark, an accent border
// and a faint accent tint.
//   title; line; chosen; tapped() on a tap.
Rectangle {
    id: card
    property string title
    property string line
    property bool chosen: false
    signal tapped()
    readonly property real s: AppTypography.scale
    implicitHeight: texts.implicitHeight + 28
    radius: 12
    color: chosen ? AppColors.faded(AppColors.gstChosen, 0.07) : AppColors.surface
    border.width: chosen ? 1.5 : 1
    border.color: chosen ? AppColors.gstChosen : AppColors.divider
    Rectangle {
        id: mark
        objectName: card.objectName + "-mark"
        x: 14
        y: 16
        width: 18
        height: 18
        radius: 9
        color: "transparent"
        border.width: 2
        border.color: card.chosen ? AppColors.gstChosen : AppColors.textSecondary
        Rectangle {
            visible: card.chosen
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            color: AppColors.gstChosen
        }
    }
    Column {
        id: texts
        x: mark.x + mark.width + 12
        y: 14
        width: card.width - x - 14
        spacing: 4
        VText {
            width: parent.width
            text: card.title
            color: AppColors.textPrimary
            font.pixelSize: 13.5 * card.s
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        VText {
            width: parent.width
            text: card.line
            color: AppColors.textSecondary
            font.pixelSize: 12 * card.s
            wrapMode: Text.Wrap
        }
    }
    WsInkSurface {
        anchors.fill: parent
        radius: card.radius
        onClicked: card.tapped()
    }
}
