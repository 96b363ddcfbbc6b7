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
        Button {
            id: okButton
            objectName: "noticeOkButton"
            anchors.right: parent.right
            text: "OK"
            leftPadding: 22; rightPadding: 22; topPadding: 10; bottomPadding: 10
            onClicked: notice.close()
            contentItem: VText { text: okButton.text; color: "white"; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold; horizontalAlignment: Text.AlignHCenter }
            background: Rectangle { radius: 10; color: AppColors.brand }
        }
    }
    // However it closes (the button or Escape), whoever waits for it goes on.
    onClosed: Navigator.closeNotice()
}
