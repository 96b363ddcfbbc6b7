import QtQuick
import Velmora
import Velmora.WorkspaceKit

// A member shown read-only at the top of a dialog: initials tile, e-mail, optional subtitle and, where
// the box is at least 420 wide, a badge.
// Properties: email, subtitle (optional), badge, showsBadge (read-only).
Rectangle {
    id: identity
    objectName: "ws-member-identity"
    property string email
    property string subtitle
    property string badge
    readonly property bool showsBadge: width >= 420 && badge !== ""
    readonly property real s: AppTypography.scale
    implicitWidth: 420
    implicitHeight: Math.max(32, texts.implicitHeight, showsBadge ? badgeBox.height : 0) + 20
    radius: 12
    color: AppColors.pillBg

    Rectangle {
        id: tile
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        radius: 10
        color: WsPaint.softFill
        VText {
            anchors.centerIn: parent
            text: WsPaint.initials(identity.email)
            color: WsPaint.accentInk
            font.pixelSize: 13 * identity.s
            font.weight: Font.ExtraBold
        }
    }
    Column {
        id: texts
        x: tile.x + tile.width + 11
        width: (identity.showsBadge ? badgeBox.x - 10 : identity.width - 12) - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            objectName: "ws-member-identity-email"
            width: parent.width
            text: identity.email
            color: AppColors.textPrimary
            font.pixelSize: 13 * identity.s
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VText {
            objectName: "ws-member-identity-subtitle"
            visible: identity.subtitle !== ""
            width: parent.width
            text: identity.subtitle
            color: AppColors.textSecondary
            font.pixelSize: 11.5 * identity.s
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Rectangle {
        id: badgeBox
        objectName: "ws-member-identity-badge"
        visible: identity.showsBadge
        x: identity.width - 12 - width
        anchors.verticalCenter: parent.verticalCenter
        width: badgeText.implicitWidth + 16
        height: badgeText.implicitHeight + 8
        radius: 7
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.divider
        VText {
            id: badgeText
            anchors.centerIn: parent
            text: identity.badge
            color: AppColors.textSecondary
            font.pixelSize: 9.5 * identity.s
            font.weight: Font.ExtraBold
            font.letterSpacing: 0.6
        }
    }
}
