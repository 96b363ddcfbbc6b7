import QtQuick
import Velmora
import Velmora.Demo

// "DEMO" in white heavy letters on amber; the compact chip is smaller (picker tiles).
Rectangle {
    id: chip
    objectName: "demoChip"
    property bool compact: false
    implicitWidth: label.implicitWidth + (compact ? 10 : 14)
    implicitHeight: label.implicitHeight + (compact ? 4 : 6)
    radius: compact ? 4 : 6
    color: AppColors.demoAmber
    VText {
        id: label
        anchors.centerIn: parent
        text: "DEMO"
        color: AppColors.inkOnFill
        font.pixelSize: (chip.compact ? 9 : 11) * AppTypography.scale
        font.weight: Font.Black
        font.letterSpacing: chip.compact ? 0.6 : 1
    }
}
