import QtQuick
import QtQuick.Controls
import Velmora

// Shown in place of a screen that could not be built, and when start-up cannot go on.
Rectangle {
    id: page
    objectName: "appErrorScreen"
    // On the navigator's stack above its first page: it leads with a way back.
    readonly property bool pushed: StackView.index > 0
    color: AppColors.backgroundFor(false)

    PageBar {
        visible: page.pushed
        width: parent.width
        dark: false
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 44; height: 44; radius: 22
            color: AppColors.negativeRed
            VText { anchors.centerIn: parent; text: "!"; color: "white"; font.pixelSize: 26; font.bold: true }
        }
        VText {
            objectName: "appErrorTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Something went wrong on this screen"
            font.pixelSize: 16 * AppTypography.scale
            font.bold: true
            color: AppColors.textPrimaryFor(false)
        }
        VText {
            objectName: "appErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "You can switch to another tab and come back, or restart the app if the issue persists."
            font.pixelSize: 12.5 * AppTypography.scale
            color: AppColors.textSecondaryFor(false)
        }
    }
}
