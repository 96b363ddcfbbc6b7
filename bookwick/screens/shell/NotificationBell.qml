import QtQuick
import Velmora

// The notification bell in the desktop top bar.
Item {
    implicitWidth: 36
    implicitHeight: 36
    Item {
        anchors.centerIn: parent
        width: 18; height: 20
        Rectangle { x: 2; y: 1; width: 14; height: 14; radius: 7; color: "transparent"; border.color: AppColors.mutedText; border.width: 2 }
        Rectangle { x: 2; y: 8; width: 14; height: 7; color: AppColors.mutedText }
        Rectangle { x: 0; y: 14; width: 18; height: 2; radius: 1; color: AppColors.mutedText }
        Rectangle { x: 7; y: 17; width: 4; height: 3; radius: 1.5; color: AppColors.mutedText }
    }
    VTapArea {
        objectName: "notificationBellTap"
        radius: 10
        Accessible.name: "Notifications"
        onTapped: Navigator.open(ScreenIds.notifications, {})
    }
}
