import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The as-on dates' load failure with Retry, on the first page and the period ends.
//   asOn.
Item {
    id: line
    property FinalAsOnPicker asOn
    readonly property var style: AppTypography.reportBody(AppTypography.context, AppColors.errorInk)
    objectName: "final-as-on-load-error"
    implicitHeight: Math.max(message.height, retry.height)
    VText {
        id: message
        width: parent.width - retry.width - 8
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        text: line.asOn.loadError
        font: line.style.font
        color: line.style.color
    }
    VButton {
        id: retry
        objectName: "final-as-on-retry"
        role: VButton.Text; alignment: Qt.AlignHCenter
        textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
        padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
        hoverFill: AppColors.pickerAccentTint; tipDelay: 600
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "Retry"
        onTapped: line.asOn.retry()
        accessibleName: "Retry"
    }
}
