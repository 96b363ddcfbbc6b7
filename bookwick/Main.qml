import QtQuick
import QtQuick.Window
import Velmora

// The root view: one window whose navigator hosts every screen. Start-up shows it and opens the first
// screen (the splash, or the screen for a database that cannot be read).
Window {
    id: window
    objectName: "rootWindow"
    title: AppInfo.title
    width: AppInfo.phone ? 390 : 1280
    height: AppInfo.phone ? 844 : 800
    minimumWidth: 320
    minimumHeight: 480
    visible: false
    color: AppColors.background

    NavigatorHost {
        anchors.fill: parent
    }

    // Notices from MessageHelper float above whatever the window shows.
    SnackBarHost {}
}
