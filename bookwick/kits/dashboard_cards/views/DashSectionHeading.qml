import QtQuick
import Velmora
import Velmora.DashboardCards

// A section's heading over dashboard cards: upper case, small, bold and grey.
Item {
    id: heading
    objectName: "dash-section-heading"
    property string text: ""
    implicitWidth: label.implicitWidth + 44
    implicitHeight: label.implicitHeight + 10
    VText {
        id: label
        objectName: "dash-section-heading-text"
        x: 24
        width: Math.max(0, heading.width - 44)
        wrapMode: Text.WordWrap
        text: heading.text.toUpperCase()
        color: AppColors.gstMutedText
        font.family: AppTypography.family
        font.pixelSize: Math.max(1, Math.round(10.5 * AppTypography.scale))
        font.weight: Font.Bold
        font.letterSpacing: 0.6
    }
}
