import QtQuick
import Velmora
import Velmora.Report

// One line of explanatory text, as plain text.
VText {
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    font.pixelSize: 13 * AppTypography.scale
    color: AppColors.muted
}
