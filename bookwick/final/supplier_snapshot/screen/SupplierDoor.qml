import QtQuick
import Velmora
import Velmora.Report

// A card that opens another page: an icon, the words and a trailing mark.
//   icon, label, trailing; tapped().
OnbCard {
    id: door
    property string icon
    property string label
    property string trailing: "chevronRight"
    signal tapped()
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Keys.onReturnPressed: door.tapped()
    Keys.onSpacePressed: door.tapped()
    Item {
        width: parent.width
        height: Math.max(24, words.implicitHeight)
        SupplierGlyph { id: lead; kind: door.icon; width: 18 * AppTypography.scale; height: width; color: AppColors.accent; anchors.verticalCenter: parent.verticalCenter }
        StyledText {
            id: words
            anchors.left: lead.right
            anchors.leftMargin: 10
            anchors.right: tail.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            role: "rowName"
            text: door.label
        }
        SupplierGlyph { id: tail; kind: door.trailing; width: 16 * AppTypography.scale; height: width; color: AppColors.muted; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
    }
    Rectangle { anchors.fill: parent; radius: 12; color: "transparent"; border.width: door.activeFocus ? 2 : 0; border.color: AppColors.accent }
    TapHandler { onTapped: door.tapped() }
}
