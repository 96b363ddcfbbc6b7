import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A chip of the period picker: a pill at least 44 high with its label centred. Selected: accent fill and
// outline; otherwise card fill and a border outline. Not live and not selected it is drawn faint.
//   label, selected, live (it takes taps), tap().
Rectangle {
    id: chip
    property string label
    property bool selected: false
    property bool live: false
    signal tap()
    readonly property var style: AppTypography.plain(AppTypography.context, 14, 600,
                                                  selected ? AppColors.card : AppColors.ink)

    implicitWidth: text.implicitWidth + 24
    implicitHeight: Math.max(44, text.implicitHeight + 16)
    radius: height / 2
    color: selected ? AppColors.accent : AppColors.card
    border.width: 1
    border.color: selected ? AppColors.accent : AppColors.border
    opacity: !live && !selected ? 0.45 : 1
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: selected

    Behavior on color { ColorAnimation { duration: OnbMotion.durationFor(150) } }

    VText {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 16)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: chip.label
        font: chip.style.font
        color: chip.style.color
    }
    VTapArea {
        enabled: chip.live
        onTapped: chip.tap()
    }
}
