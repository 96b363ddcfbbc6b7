import QtQuick
import Velmora
import Velmora.Shell

// The brand for a short moment while the state decides where the user goes.
Rectangle {
    id: splash
    objectName: "splashScreen"
    color: AppColors.splashPage
    property alias screenState: viewState

    SplashScreenState { id: viewState }

    // The brand is made as its entrance begins: the first frame (where it is not seen yet) neither builds
    // nor lays it out.
    Loader {
        id: brand
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        opacity: 0
        scale: 0.82
        visible: opacity > 0
        active: opacity > 0
        sourceComponent: Column {
            spacing: 0

            Rectangle {
                objectName: "appIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 88; height: 88; radius: 24
                color: AppColors.brand
                VText {
                    anchors.centerIn: parent
                    text: AppInfo.title.charAt(0)
                    color: "white"
                    font.pixelSize: 44
                    font.bold: true
                }
            }
            Item { width: 1; height: 28 }
            VText {
                objectName: "splashTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: AppInfo.title
                font.pixelSize: 30 * AppTypography.scale
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.5
                color: AppColors.splashTitle
            }
            Item { width: 1; height: 6 }
            VText {
                objectName: "splashTagline"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Ask · Analyse · Report"
                font.pixelSize: 14 * AppTypography.scale
                font.weight: Font.Medium
                font.letterSpacing: 0.5
                color: AppColors.textSecondaryFor(false)
            }
            Item { width: 1; height: 48 }
            // The spinner is the only control here: it comes in the background, so the first screen
            // waits for no controls (their modules load while the brand fades in).
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 28; height: 28
                asynchronous: true
                source: "SplashProgress.qml"
            }
        }
    }

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: brand; property: "opacity"; from: 0; to: 1; duration: 900; easing.type: Easing.OutCubic }
        NumberAnimation { target: brand; property: "scale"; from: 0.82; to: 1; duration: 900; easing.type: Easing.OutBack }
    }

    Component.onCompleted: {
        entrance.start()
        viewState.start()
    }
}
