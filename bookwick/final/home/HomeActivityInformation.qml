pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Final.HomeActivity

// "Recent activity": what the listing is, from the page or the default sentence, with "Close".
Popup {
    id: dialog
    objectName: "activity-information-dialog"
    required property HomeRecentActivityState activity
    parent: Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 420)
    padding: 20
    background: Rectangle { radius: 16; color: AppColors.surface; border.color: AppColors.line }
    contentItem: Column {
        spacing: 12
        VText {
            width: dialog.availableWidth
            text: "Recent activity"
            wrapMode: Text.Wrap
            font: AppTypography.cardTitle.font
            color: AppColors.textPrimary
        }
        VText {
            objectName: "activity-information-text"
            width: dialog.availableWidth
            text: dialog.activity.infoText
            wrapMode: Text.Wrap
            font: AppTypography.body.font
            color: AppColors.textBody
        }
        VButton {
            role: VButton.Text
            look: HomeActivityLooks.text
            objectName: "activity-information-close"
            anchors.right: parent.right
            text: "Close"
            onTapped: dialog.close()
        }
    }
}
