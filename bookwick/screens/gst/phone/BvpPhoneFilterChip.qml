import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.GstPhone

// An outlined chip with an icon, a label and a drop-down arrow. Active: the selected tint with a blue
// outline, icon and text; inactive: the card colour, a grey outline and a grey icon. With tapActive a tap
// sends tapped(); without it the chip does nothing.
//   icon (a WsIcon name); label; active; tapActive, tapped().
Rectangle {
    id: chip
    objectName: "bvp-phone-filter-chip"
    property string icon
    property string label
    property bool active: false
    property bool tapActive: false
    signal tapped()
    readonly property real s: AppTypography.scale
    readonly property int rev: BvpPhoneTones.revision
    readonly property color ink: (rev, active ? BvpPhoneTones.selectedInk : AppColors.textSecondary)
    // A long label is cut rather than pushing the chip past its row.
    readonly property real room: parent && parent.width > 0 ? parent.width : 100000
    implicitWidth: Math.min(row.implicitWidth + 24, room)
    implicitHeight: Math.max(labelText.implicitHeight, 16 * s) + 14
    radius: height / 2
    color: (rev, active ? BvpPhoneTones.selectedFill : AppColors.surface)
    border.width: 1
    border.color: (rev, active ? BvpPhoneTones.selectedInk : AppColors.divider)
    Accessible.name: label
    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        WsIcon {
            objectName: "bvp-phone-filter-chip-icon"
            visible: chip.icon !== ""
            name: chip.icon
            size: 16 * chip.s
            color: chip.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        VText {
            id: labelText
            objectName: "bvp-phone-filter-chip-label"
            width: Math.min(implicitWidth, chip.room - 24 - (chip.icon !== "" ? 22 * chip.s : 0) - 22 * chip.s)
            elide: Text.ElideRight
            text: chip.label
            font.pixelSize: 13 * chip.s
            font.weight: chip.active ? Font.DemiBold : Font.Normal
            color: (chip.rev, chip.active ? BvpPhoneTones.selectedInk : AppColors.textPrimary)
            anchors.verticalCenter: parent.verticalCenter
        }
        WsIcon {
            name: "chevron-down"
            size: 16 * chip.s
            color: chip.ink
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    VTapArea {
        enabled: chip.tapActive
        radius: chip.radius
        onTapped: chip.tapped()
    }
}
