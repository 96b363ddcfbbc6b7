import QtQuick
import QtQuick.Controls
import Velmora

// The reading stage: the title, the line with the words the server recognised underlined, a progress bar
// and what is being looked up.
Flickable {
    id: view
    objectName: "voucher.reading"
    required property var viewState
    readonly property var c: viewState.compose
    readonly property real s: AppTypography.scale
    contentHeight: col.implicitHeight + 32
    clip: true

    Column {
        id: col
        x: 16
        y: 20
        width: view.width - 32
        spacing: 14
        VText {
            objectName: "voucher.readingTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: view.c.readingTitle
            font.pixelSize: 22 * view.s
            font.weight: Font.ExtraBold
            color: AppColors.textPrimary
        }
        Rectangle {
            width: parent.width
            height: lineText.implicitHeight + 24
            radius: 12
            color: AppColors.surface
            border.color: AppColors.line
            // The markup is built by the state from the escaped line; only <u> is added.
            Text {
                id: lineText
                x: 12
                y: 12
                width: parent.width - 24
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                text: view.c.heardMarkup
                font.family: "Inter"
                font.pixelSize: 16 * view.s
                color: AppColors.textPrimary
            }
        }
        ProgressBar {
            width: parent.width
            height: 4
            indeterminate: true
        }
        VText {
            objectName: "voucher.readingLine"
            width: parent.width
            wrapMode: Text.Wrap
            text: view.c.readingLine
            font.pixelSize: 14 * view.s
            color: AppColors.textSecondary
        }
    }
}
