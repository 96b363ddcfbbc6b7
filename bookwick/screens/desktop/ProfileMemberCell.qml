import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// One cell of the profile's team table, by column key: "member" (a round initial and the name before the
// "@"), "email", "role" (a plain chip) or "status" (the status pill, then the row's dots).
//   column; row (the member row, with email, initial, handle, role, status, statusFill, statusInk, menuMark).
Item {
    id: cell
    objectName: "profileMemberCell_" + column
    property string column
    property var row
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(30, content.implicitHeight)

    Item {
        id: content
        width: Math.max(0, cell.width - 8)
        height: cell.height
        implicitHeight: cell.column === "member" ? Math.max(30, handle.implicitHeight)
                      : cell.column === "email" ? email.implicitHeight
                      : cell.column === "role" ? roleChip.implicitHeight
                      : statusPill.implicitHeight

        Rectangle {
            id: avatar
            visible: cell.column === "member"
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 30
            radius: 15
            color: AppColors.iconBgBlue
            VText {
                anchors.centerIn: parent
                text: cell.row ? cell.row.initial : ""
                color: AppColors.brandInk
                font.pixelSize: 12.5 * cell.s
                font.weight: Font.Bold
            }
        }
        VText {
            id: handle
            objectName: "profileMemberHandle"
            visible: cell.column === "member"
            x: avatar.width + 10
            width: Math.max(0, parent.width - x)
            anchors.verticalCenter: parent.verticalCenter
            text: cell.row ? cell.row.handle : ""
            color: DesktopUi.text
            font.pixelSize: 13.5 * cell.s
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VText {
            id: email
            objectName: "profileMemberEmail"
            visible: cell.column === "email"
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            text: cell.row ? cell.row.email : ""
            color: DesktopUi.muted
            font.pixelSize: 13 * cell.s
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        DChip {
            id: roleChip
            objectName: "profileMemberRole"
            visible: cell.column === "role"
            anchors.verticalCenter: parent.verticalCenter
            label: cell.row ? cell.row.role : ""
        }
        DPill {
            id: statusPill
            objectName: "profileMemberStatus"
            visible: cell.column === "status"
            anchors.verticalCenter: parent.verticalCenter
            label: cell.row ? cell.row.status : ""
            background: cell.row ? cell.row.statusFill : DesktopUi.chip
            foreground: cell.row ? cell.row.statusInk : DesktopUi.muted
        }
        // A mark only: the team page holds the member's actions.
        WsIcon {
            objectName: "profileMemberDots"
            visible: cell.column === "status" && cell.row && cell.row.menuMark
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "more"
            size: 16
            color: DesktopUi.muted
        }
    }
}
