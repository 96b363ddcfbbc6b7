import QtQuick
import QtQuick.Window
import Velmora

// The root view in a window of its own: the window the program shows (the same size, title and colour)
// with everything it holds. Start-up opens the first screen (the splash, or the screen for a database that
// cannot be read).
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

    AppRoot {}
}
