import QtQuick
import QtQuick.Controls
import Velmora

// What a screen id shows until its screen exists. Opened over another page it leads with a way back.
Rectangle {
    id: page
    objectName: "notBuiltScreen"
    property string screenId: ""
    property string title: ""
    // On the navigator's stack above its root (not a tab's content).
    readonly property bool pushed: StackView.index > 0
    color: AppColors.background

    PageBar {
        id: bar
        visible: page.pushed
        width: parent.width
        title: page.title
    }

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
