import QtQuick
import Velmora

// The current company in the desktop top bar; choosing another opens the company list.
Rectangle {
    id: chip
    property string companyName: ""
    implicitWidth: label.implicitWidth + 36
    implicitHeight: Math.max(34, label.implicitHeight + 12)
    radius: height / 2
    color: AppColors.background
    border.color: AppColors.line
    VText {
        id: label
        objectName: "companySwitcherLabel"
        anchors.verticalCenter: parent.verticalCenter
        x: 14
        width: chip.width - 36
        elide: Text.ElideRight
        text: chip.companyName !== "" ? chip.companyName : "Select company"
        font.pixelSize: 13 * AppTypography.scale
        font.weight: Font.DemiBold
    }
    VText { anchors.right: parent.right; anchors.rightMargin: 12; anchors.verticalCenter: parent.verticalCenter; text: "▾"; font.family: "DejaVu Sans"; color: AppColors.mutedText }
    VTapArea {
        objectName: "companySwitcherTap"
        Accessible.name: label.text
        onTapped: Navigator.open(ScreenIds.companySwitcher, {})
    }
}
