import QtQuick
import Velmora
import Velmora.WorkspaceKit

// The signed-in identity as a pill: a letter circle and the e-mail, cut with an ellipsis when short of room.
//   identity (text): shown as given (the top bar passes it trimmed); empty shows "?" in the circle.
Rectangle {
    id: chip
    property string identity: ""
    readonly property real s: AppTypography.scale
    implicitWidth: 5 + circle.width + 9 + identityText.implicitWidth + 11
    implicitHeight: Math.max(circle.height, identityText.implicitHeight) + 10
    radius: height / 2
    color: AppColors.pillBg
    Rectangle {
        id: circle
        x: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        radius: 12
        color: WsPaint.softFill
        VText {
            objectName: "wsIdentityLetter"
            anchors.centerIn: parent
            text: WsDecor.identityLetter(chip.identity)
            color: WsPaint.accentInk
            font.pixelSize: 11.5 * chip.s
            font.weight: 800
        }
    }
    VText {
        id: identityText
        objectName: "wsIdentityText"
        x: circle.x + circle.width + 9
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, chip.width - x - 11)
        text: chip.identity
        color: AppColors.textSecondary
        font.pixelSize: 12.5 * chip.s
        font.weight: 600
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
