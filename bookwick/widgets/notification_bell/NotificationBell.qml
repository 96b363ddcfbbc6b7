import QtQuick
import Velmora
import Velmora.NotificationBell

// The bell with the unread count; a tap refreshes the list and opens the sheet of notifications.
//   openCompany: a function taking a company GUID (none: rows do not react to taps).
Item {
    id: bell
    objectName: "notificationBell"
    property var openCompany: null
    property alias screenState: viewState
    implicitWidth: 34
    implicitHeight: 34

    NotificationBellState {
        id: viewState
        canOpenCompany: bell.openCompany !== null && bell.openCompany !== undefined
        onCompanyChosen: guid => { if (bell.openCompany) bell.openCompany(guid) }
    }
    PageDialogHost { page: bell; screenState: viewState }
    Component.onCompleted: viewState.start()
    Component.onDestruction: viewState.stop()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppColors.surface
        border.width: 1
        border.color: AppColors.line
    }
    // An outlined bell.
    Item {
        objectName: "notificationBellIcon"
        anchors.centerIn: parent
        width: 16; height: 18
        Rectangle { x: 2; y: 1; width: 12; height: 12; radius: 6; color: "transparent"; border.color: AppColors.textSecondary; border.width: 1.6 }
        Rectangle { x: 2; y: 7; width: 12; height: 6; color: AppColors.surface }
        Rectangle { x: 2; y: 7; width: 1.6; height: 7; color: AppColors.textSecondary }
        Rectangle { x: 12.4; y: 7; width: 1.6; height: 7; color: AppColors.textSecondary }
        Rectangle { x: 0; y: 13; width: 16; height: 1.6; radius: 0.8; color: AppColors.textSecondary }
        Rectangle { x: 6; y: 15.4; width: 4; height: 2.6; radius: 1.3; color: AppColors.textSecondary }
    }
    VTapArea {
        objectName: "notificationBellTap"
        radius: bell.width / 2
        Accessible.name: viewState.accessibleName
        onTapped: viewState.open()
    }
    Rectangle {
        objectName: "notificationBadge"
        visible: viewState.badge !== ""
        x: bell.width - width + 5
        y: -5
        height: Math.max(18, badgeText.implicitHeight + 4)
        width: Math.max(height, badgeText.implicitWidth + 10)
        radius: height / 2
        color: viewState.badgeColor
        border.width: 2
        border.color: AppColors.background
        VText {
            id: badgeText
            objectName: "notificationBadgeText"
            anchors.centerIn: parent
            text: viewState.badge
            color: "white"
            font.pixelSize: 10 * AppTypography.scale
            font.weight: Font.Bold
        }
    }
}
