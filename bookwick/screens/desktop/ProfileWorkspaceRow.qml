import QtQuick
import Velmora
import Velmora.WorkspaceKit
import Velmora.DesktopWidgets

// One of the user's workspaces: a briefcase chip, the name over its books and role. The current one is
// tinted blue with a "Current" badge and takes no taps; the others have a border and a chevron.
//   title; subtitle; isCurrent; tapActive (it takes taps, sending tapped()).
Rectangle {
    id: row
    objectName: isCurrent ? "profileCurrentWorkspace" : "profileWorkspaceRow"
    property string title
    property string subtitle
    property bool isCurrent: false
    property bool tapActive: false
    signal tapped()
    readonly property real s: AppTypography.scale
    implicitHeight: Math.max(58, texts.implicitHeight + 20)
    radius: 12
    color: isCurrent ? AppColors.infoBg : DesktopUi.surface
    border.width: 1
    border.color: isCurrent ? AppColors.brandInk : DesktopUi.line

    DIconChip {
        id: chip
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        icon: "briefcase"
        background: row.isCurrent ? DesktopUi.surface : AppColors.iconBgBlue
        iconColor: AppColors.brandInk
    }
    Item {
        id: end
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: row.isCurrent ? badge.width : chevron.width
        height: Math.max(badge.height, chevron.height)
        DPill {
            id: badge
            objectName: "profileCurrentBadge"
            visible: row.isCurrent
            anchors.verticalCenter: parent.verticalCenter
            label: "Current"
            background: AppColors.brand
            foreground: "white"
            fontSize: 11
        }
        WsIcon {
            id: chevron
            visible: !row.isCurrent
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-right"
            size: 16
            color: DesktopUi.muted
        }
    }
    Column {
        id: texts
        x: chip.x + chip.width + 12
        width: Math.max(0, end.x - x - 10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        VText {
            objectName: "profileWorkspaceRowName"
            width: parent.width
            text: row.title
            color: DesktopUi.text
            font.pixelSize: 13.5 * row.s
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        VText {
            objectName: "profileWorkspaceRowMeta"
            width: parent.width
            text: row.subtitle
            color: row.isCurrent ? DesktopUi.text : DesktopUi.muted
            font.pixelSize: 12 * row.s
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    WsInkSurface {
        objectName: "profileWorkspaceTap"
        anchors.fill: parent
        radius: row.radius
        visible: row.tapActive
        enabled: row.tapActive
        Accessible.name: row.title
        onClicked: row.tapped()
    }
}
