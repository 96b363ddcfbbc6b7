import QtQuick
import QtQuick.Controls
import Velmora

// A text link: accent, or red for a removal.
Button {
    id: link
    property bool danger: false
    readonly property real s: AppTypography.scale
    focusPolicy: Qt.StrongFocus
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()
    contentItem: VText {
        text: link.text
        font.pixelSize: 13 * link.s
        font.weight: Font.DemiBold
        color: link.danger ? AppColors.dangerFg : AppColors.brandInk
    }
    background: Rectangle {
        radius: 8
        color: link.down ? AppColors.pillBg : "transparent"
        VFocusRing { control: link }
    }
}
