import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The top bar of a workspace screen, 48 high. From 720 wide: back chip, brand mark and the identity chip
// at the end; below 720: back chip and the title.
//   identity (text, optional): the signed-in e-mail; only spaces shows no chip;
//   title (text): shown on narrow widths;
//   backActive (bool): a back chip leads the bar; a tap on it sends backTapped().
Rectangle {
    id: bar
    objectName: "wsTopBar"
    property string identity: ""
    property string title: ""
    property bool backActive: false
    signal backTapped()
    readonly property bool narrow: WsPaint.isNarrow(width)
    readonly property string shownIdentity: identity.trim()
    readonly property real s: AppTypography.scale
    implicitHeight: 48
    color: AppColors.surface

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppColors.divider
    }

    Rectangle {
        id: backChip
        objectName: "wsBackChip"
        visible: bar.backActive
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 9
        color: AppColors.pillBg
        WsIcon {
            anchors.centerIn: parent
            name: "chevron-left"
            size: 20
            color: AppColors.textSecondary
        }
        WsInkSurface {
            anchors.fill: parent
            radius: 9
            enabled: backChip.visible
            onClicked: bar.backTapped()
        }
    }

    readonly property real leadX: backChip.visible ? backChip.x + backChip.width + 12 : 18

    Row {
        id: brand
        objectName: "wsBrand"
        visible: !bar.narrow
        x: bar.leadX
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        WsBrandFill {
            width: 22
            height: 22
            radius: 7
            VText {
                anchors.centerIn: parent
                text: "V"
                color: WsPaint.onAccent
                font.pixelSize: 12 * bar.s
                font.weight: 800
                font.letterSpacing: -0.3
            }
        }
        VText {
            anchors.verticalCenter: parent.verticalCenter
            text: "Velmora"
            color: AppColors.textPrimary
            font.pixelSize: 13.5 * bar.s
            font.weight: 800
            font.letterSpacing: -0.2
        }
    }

    WsIdentityChip {
        objectName: "wsIdentityChip"
        visible: !bar.narrow && bar.shownIdentity !== ""
        identity: bar.shownIdentity
        anchors.verticalCenter: parent.verticalCenter
        // Right-aligned; it shrinks (the e-mail gets an ellipsis) before it would reach the brand.
        readonly property real room: bar.width - 18 - (brand.x + brand.width + 16)
        width: Math.max(0, Math.min(implicitWidth, room))
        x: bar.width - 18 - width
    }

    VText {
        objectName: "wsTopBarTitle"
        visible: bar.narrow
        x: bar.leadX
        width: Math.max(0, bar.width - x - 18)
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        color: AppColors.textPrimary
        font.pixelSize: 16 * bar.s
        font.weight: 700
        font.letterSpacing: -0.3
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
