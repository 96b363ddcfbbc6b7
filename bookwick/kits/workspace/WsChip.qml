import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A small rounded label (a role, "Pending", "Shared with you").
//   label (text); fill, ink (colours); size: WsChipSize.Small (10.5, the default) or WsChipSize.Large (11).
Rectangle {
    id: chip
    objectName: "wsChip"
    property string label: ""
    property color fill: AppColors.pillBg
    property color ink: AppColors.textSecondary
    property int size: WsChipSize.Small
    readonly property bool large: size === WsChipSize.Large
    implicitWidth: labelText.implicitWidth + 2 * (large ? 8 : 7)
    implicitHeight: labelText.implicitHeight + 2 * (large ? 4 : 3)
    width: implicitWidth
    height: implicitHeight
    radius: 7
    color: fill
    VText {
        id: labelText
        objectName: "wsChipLabel"
        anchors.centerIn: parent
        text: chip.label
        color: chip.ink
        font.pixelSize: (chip.large ? 11 : 10.5) * AppTypography.scale
        font.weight: 700
    }
}
