import QtQuick
import Velmora

// One line of fine print at the foot of a page (it wraps when the page is narrow).
//   text.
VText {
    objectName: "wsFooterNote"
    color: AppColors.textSecondary
    font.pixelSize: 11.5 * AppTypography.scale
    wrapMode: Text.WordWrap
}
