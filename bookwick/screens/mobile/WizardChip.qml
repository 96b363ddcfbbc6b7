import QtQuick
import QtQuick.Controls
import Velmora

// A small rounded label in small semibold spaced letters; a tap runs the caller's action. `selected` draws
// a choice among pills in the accent look.
Button {
    id: chip
    property color fill: AppColors.pillBg
    property color ink: AppColors.textPrimary
    property bool selected: false
    readonly property real s: AppTypography.scale
    focusPolicy: Qt.StrongFocus
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()
    contentItem: VText {
        text: chip.text
        font.pixelSize: 12 * chip.s
        font.weight: Font.DemiBold
        font.letterSpacing: 0.4
        color: chip.selected ? AppColors.surface : chip.ink
    }
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? AppColors.brandInk : chip.fill
        border.width: chip.selected ? 0 : 1
        border.color: AppColors.divider
        VFocusRing { control: chip }
    }
}
