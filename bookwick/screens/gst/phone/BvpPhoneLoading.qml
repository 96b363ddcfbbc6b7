import QtQuick
import QtQuick.Controls
import Velmora

// In place of a page's figures while the server works them out.
Item {
    objectName: "bvp-phone-loading"
    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16
        BusyIndicator { anchors.horizontalCenter: parent.horizontalCenter; running: true }
        VText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Working out the reconciliation on the server…"
            color: AppColors.textSecondary
            font.pixelSize: 14 * AppTypography.scale
        }
    }
}
