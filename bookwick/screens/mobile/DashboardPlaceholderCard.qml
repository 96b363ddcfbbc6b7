import QtQuick
import Velmora
import Velmora.DashboardCards

// A home card that a later area fills: until then it names itself and says so in one plain line.
DashCard {
    id: placeholderCard
    property string note: ""
    height: implicitHeight
    VText {
        width: parent ? parent.width : 0
        text: placeholderCard.note
        color: AppColors.textSecondary
        font.pixelSize: 13 * AppTypography.scale
        wrapMode: Text.Wrap
    }
}
