import QtQuick
import Velmora
import Velmora.Report

// A pill-shaped choice chip. "fill" chips (row counts, measures) are filled in the accent colour when
// selected and sit on the soft surface otherwise; "card" chips (units) are filled and bordered in the accent
// colour when selected and on the card with its border otherwise.
//   label; selected; look ("fill" or "card"); tappable (it answers a tap: tapped()).
Rectangle {
    id: chip
    property string label
    property bool selected: false
    property string look: "fill"
    property bool tappable: false
    signal tapped()
    readonly property bool cardLook: look === "card"
    readonly property var style: cardLook ? AppTypography.plain(AppTypography.context, 15, 600, ink) : AppTypography.chip(AppTypography.context, ink, selected)
    readonly property color ink: selected ? (cardLook ? AppColors.card : AppColors.selectedInk)
                                          : (cardLook ? AppColors.ink : AppColors.muted)
    implicitWidth: caption.implicitWidth + 28
    implicitHeight: Math.max(36, caption.implicitHeight + 14)
    radius: height / 2
    color: selected ? (cardLook ? AppColors.accent : AppColors.selectedFill) : (cardLook ? AppColors.card : AppColors.fill)
    border.width: cardLook ? 1 : 0
    border.color: selected ? AppColors.accent : AppColors.border
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checked: selected

    VText {
        id: caption
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 28)
        text: chip.label
        font: chip.style.font
        color: chip.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    VTapArea {
        enabled: chip.tappable
        Accessible.name: chip.label
        onTapped: if (chip.tappable) chip.tapped()
    }
}
