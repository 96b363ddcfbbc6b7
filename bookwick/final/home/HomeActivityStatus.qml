pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.HomeActivity

// The status line: a progress indicator while reading; "No recent vouchers in this period." when nothing
// came; after a failure or an unavailable or stale page its sentence with "Retry".
Item {
    id: status
    required property HomeRecentActivityState activity
    visible: activity.statusKind !== HomeRecentActivityState.NoStatus
    implicitHeight: visible ? Math.max(busy.visible ? 32 : 0, line.implicitHeight) : 0
    BusyIndicator {
        id: busy
        objectName: "activity-loading"
        visible: status.activity.statusKind === HomeRecentActivityState.Reading
        running: visible && !OnbMotion.animationsOff
        width: 28
        height: 28
    }
    Row {
        id: line
        visible: !busy.visible
        width: status.width
        spacing: 8
        VText {
            objectName: "activity-status"
            width: parent.width - (retry.visible ? retry.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: status.activity.statusText
            wrapMode: Text.Wrap
            font: AppTypography.itemSubtitle.font
            color: AppColors.textSecondary
        }
        VButton {
            id: retry
            role: VButton.Text
            look: HomeActivityLooks.text
            objectName: "activity-retry"
            visible: status.activity.statusKind === HomeRecentActivityState.ReadFailed
            text: "Retry"
            onTapped: status.activity.retry()
        }
    }
}
