import QtQuick
import QtQuick.Controls
import Velmora

// The window's message with one button (the navigator's notices), over whatever the window shows.
Popup {
    id: notice
    objectName: "noticeDialog"
    property string title: ""
    property string text: ""
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(parent.width - 48, 400)
    padding: 24
    background: Rectangle { radius: 14; color: AppColors.surface }
    Column {
        width: parent.width
        spacing: 12
        VText { objectName: "noticeTitle"; width: parent.width; wrapMode: Text.Wrap; text: notice.title; font.pixelSize: 17 * AppTypography.scale; font.bold: true }
        VText { objectName: "noticeText"; width: parent.width; wrapMode: Text.Wrap; text: notice.text; font.pixelSize: 14 * AppTypography.scale; color: AppColors.mutedText }
        VButton {
            objectName: "noticeOkButton"
            role: VButton.Primary
            anchors.right: parent.right
            text: "OK"
            color: "white"
            radius: 10
            padding: 22
            verticalPadding: 10
            onTapped: notice.close()
        }
    }
    // However it closes (the button or Escape), whoever waits for it goes on.
    onClosed: Navigator.closeNotice()
}
