import QtQuick
import Velmora

// What a screen id shows until its screen exists.
Rectangle {
    id: page
    objectName: "notBuiltScreen"
    property string screenId: ""
    property string title: ""
    color: AppColors.background

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8
        VText {
            objectName: "notBuiltTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.title
            font.pixelSize: 20 * AppTypography.scale
            font.bold: true
        }
        VText {
            objectName: "notBuiltText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "This screen is not built yet."
            font.pixelSize: 14 * AppTypography.scale
            color: AppColors.mutedText
        }
    }
}
