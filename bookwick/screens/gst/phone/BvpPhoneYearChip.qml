import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.GstPhone

// "FY <fy>" in bold and the year's range; opens the year choice only when more than one year is offered.
//   fy; range; openable; tapped().
Rectangle {
    id: chip
    objectName: "bvp-phone-year"
    property string fy
    property string range
    property bool openable: false
    signal tapped()
    readonly property real s: AppTypography.scale
    readonly property int rev: BvpPhoneTones.revision
    implicitWidth: Math.min(row.implicitWidth + 24, parent ? parent.width : 10000)
    implicitHeight: row.implicitHeight + 14
    radius: 12
    color: (rev, BvpPhoneTones.selectedFill)
    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        VText {
            text: "FY " + chip.fy
            font.weight: Font.Bold
            font.pixelSize: 14 * chip.s
            color: (chip.rev, BvpPhoneTones.selectedInk)
        }
        VText {
            text: chip.range
            font.pixelSize: 12.5 * chip.s
            color: AppColors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
        WsIcon {
            objectName: "bvp-phone-year-arrow"
            visible: chip.openable
            name: "chevron-down"
            size: 16 * chip.s
            color: (chip.rev, BvpPhoneTones.selectedInk)
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    VTapArea {
        enabled: chip.openable
        radius: chip.radius
        onTapped: chip.tapped()
    }
}
