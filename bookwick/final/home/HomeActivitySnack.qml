pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Final.HomeActivity

// The view's short message ("Books changed. Recent activity refreshed."); the state closes it after 4 s.
Rectangle {
    id: snack
    objectName: "activity-snack"
    required property HomeRecentActivityState activity
    visible: activity.snackText !== ""
    z: 5
    width: Math.min(parent ? parent.width - 24 : 360, message.implicitWidth + 32)
    height: message.implicitHeight + 20
    radius: 10
    color: AppColors.textPrimary
    VText {
        id: message
        x: 16
        width: snack.width - 32
        anchors.verticalCenter: parent.verticalCenter
        text: snack.activity.snackText
        wrapMode: Text.Wrap
        font: AppTypography.body.font
        color: AppColors.surface
    }
}
