import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The picker's header. On the main page: the title and Cancel in one row (with large text the title above
// and Cancel right-aligned below it). On other pages: Back, the page's title and Cancel.
//   pickerState, cancel(), back().
Item {
    id: header
    property FinalDatePickerState pickerState
    signal cancel()
    signal back()
    readonly property bool onMain: pickerState.onMain
    readonly property bool stacked: onMain && pickerState.largeText
    readonly property var titleStyle: AppTypography.reportTitle(AppTypography.context)
    implicitHeight: stacked ? title.height + cancelButton.height + 20 : Math.max(cancelButton.height, title.height) + 16

    VButton {
        id: backButton
        objectName: "final-date-back"
        role: VButton.Text; alignment: Qt.AlignHCenter
        textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
        padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
        hoverFill: AppColors.pickerAccentTint; tipDelay: 600
        visible: !header.onMain
        x: 4
        y: (header.height - height) / 2
        width: 44
        text: ""
        tip: "Back"
        onTapped: header.back()
        FinalPickerIcon { anchors.centerIn: parent; name: "chevron-left"; size: 22; color: AppColors.accent }
        accessibleName: "Back"
    }
    VText {
        id: title
        objectName: header.onMain ? "final-date-title" : "final-date-page-title"
        x: header.onMain ? 16 : backButton.x + backButton.width + 4
        y: header.stacked ? 14 : (header.height - height) / 2
        width: header.stacked ? header.width - 32 : cancelButton.x - x - 8
        wrapMode: Text.Wrap
        text: header.pickerState.headerTitle
        font: header.titleStyle.font
        color: header.titleStyle.color
        Accessible.role: Accessible.Heading
    }
    VButton {
        id: cancelButton
        objectName: "final-date-cancel"
        role: VButton.Text; alignment: Qt.AlignHCenter
        textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
        padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
        hoverFill: AppColors.pickerAccentTint; tipDelay: 600
        x: header.width - width - 8
        y: header.stacked ? title.y + title.height + 4 : (header.height - height) / 2
        text: "Cancel"
        tip: "Cancel"
        onTapped: header.cancel()
        accessibleName: "Cancel"
    }
}
