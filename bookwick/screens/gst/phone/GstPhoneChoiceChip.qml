import QtQuick
import Velmora
import Velmora.GstPhone

// A choice chip: tinted and outlined in blue while selected.
//   label; selected; tapped().
Rectangle {
    id: chip
    property string label
    property bool selected: false
    signal tapped()
    readonly property real s: AppTypography.scale
    implicitWidth: text.implicitWidth + 24
    implicitHeight: text.implicitHeight + 14
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: selected ? BvpPhoneTones.selectedFill : AppColors.surface
    border.color: selected ? BvpPhoneTones.selectedInk : AppColors.divider
    VText {
        id: text
        anchors.centerIn: parent
        text: chip.label
        font.pixelSize: 13 * chip.s
        font.weight: chip.selected ? Font.DemiBold : Font.Normal
        color: chip.selected ? BvpPhoneTones.selectedInk : AppColors.textPrimary
    }
    VTapArea { radius: chip.radius; onTapped: chip.tapped() }
}
