import QtQuick
import Velmora
import Velmora.Report

// A card's small heading: upper-cased, bold 11, muted.
StyledText {
    property string heading
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    text: heading.toUpperCase()
    font: AppTypography.deck(AppTypography.context, 11, 700, AppColors.muted).font
    color: AppColors.muted
}
