import QtQuick
import Velmora
import Velmora.NotificationBell

// A page head with the bell at its right, as the app's bars hold it.
Rectangle {
    id: host
    color: AppColors.background
    property alias bell: bellItem
    property alias screenState: bellItem.screenState
    Rectangle {
        width: parent.width
        height: 64
        color: AppColors.surface
        VText { x: 20; anchors.verticalCenter: parent.verticalCenter; text: "Home"; font.pixelSize: 18 * AppTypography.scale; font.bold: true }
        NotificationBell {
            id: bellItem
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
