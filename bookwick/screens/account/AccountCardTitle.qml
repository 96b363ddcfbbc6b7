import QtQuick
import Velmora

// The title line at the top of an account page's card.
//   text.
Item {
    id: title
    property alias text: label.text
    property alias textName: label.objectName
    implicitHeight: label.implicitHeight + 24
    VText {
        id: label
        x: 16
        y: 13
        width: Math.max(0, title.width - 32)
        color: AppColors.textPrimary
        font.pixelSize: 13.5 * AppTypography.scale
        font.weight: 800
        wrapMode: Text.Wrap
    }
}
