import QtQuick
import Velmora
import Velmora.Charts

// One chip of the chart type selector: the kind's name in capitals, blue when it is the selected kind.
// A tap anywhere on it reports the kind, also when it is already selected.
Item {
    id: chip
    required property var chipData
    property ChartTypeChips selector: null
    readonly property color tone: chipData.selected ? AppColors.accentBlue : AppColors.mutedText
    objectName: "chart-type-chip-" + chipData.label
    implicitWidth: box.width + 6
    implicitHeight: box.height
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: chipData.label
    Accessible.onPressAction: tapped()
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()
    function tapped() { if (selector) selector.tap(chipData.type) }

    Rectangle {
        id: box
        width: label.implicitWidth + 20
        height: label.implicitHeight + 10
        radius: 8
        color: chip.chipData.selected ? Qt.rgba(0x2D / 255, 0x8B / 255, 0xE0 / 255, 0.12) : "transparent"
        border.width: 1
        border.color: chip.tone
        VText {
            id: label
            x: 10
            y: 5
            text: chip.chipData.label
            color: chip.chipData.selected ? AppColors.inkOn(AppColors.accentBlue, AppColors.surface) : AppColors.mutedText
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(11 * AppTypography.scale))
            font.weight: Font.DemiBold
        }
        VFocusRing { control: chip }
    }
    MouseArea {
        anchors.fill: box
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
}
