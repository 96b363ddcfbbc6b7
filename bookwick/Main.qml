import QtQuick
import QtQuick.Window
import Velmora

// The start window; the shell takes its place once it exists.
Window {
    id: window
    objectName: "startWindow"
    title: AppInfo.title
    width: AppInfo.phone ? 390 : 1280
    height: AppInfo.phone ? 844 : 800
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    color: AppColors.background

    Column {
        anchors.centerIn: parent
        spacing: 8

        VText {
            objectName: "appTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppInfo.title
            font.pixelSize: 40
            font.weight: Font.DemiBold
            color: AppColors.brand
        }
        VText {
            objectName: "appSubtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: AppInfo.phone ? "Your books, on the go" : "Your books, ready to read"
            font.pixelSize: 16
            color: AppColors.mutedText
        }
    }

    // Notices from MessageHelper float above whatever the window shows.
    SnackBarHost {}
}
