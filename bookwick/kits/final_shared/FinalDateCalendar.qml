import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The month calendar of the exact page: Previous and Next month, the month and year lists, the weekday
// row (weeks start on Sunday) and the days, with From and To circled and the days between banded. Days
// the state refuses do not take taps. Comparison days inside the main period are drawn red.
//   pickerState.
Column {
    id: calendar
    property FinalDatePickerState pickerState
    readonly property var ctx: AppTypography.context
    spacing: 4

    Item {
        width: parent.width
        height: Math.max(previous.height, monthList.height)
        VButton {
            id: previous
            objectName: "final-date-previous-month"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            width: 44
            text: ""
            tip: "Previous month"
            enabled: calendar.pickerState.previousMonthEnabled
            opacity: enabled ? 1 : 0.35
            active: calendar.pickerState.previousMonthEnabled
            onTapped: calendar.pickerState.previousMonth()
            FinalPickerIcon { anchors.centerIn: parent; name: "chevron-left"; size: 20; color: AppColors.accent }
            accessibleName: "Previous month"
        }
        Row {
            anchors.centerIn: parent
            spacing: 6
            FinalPickerList {
                id: monthList
                objectName: "final-date-month-list"
                width: Math.max(84, implicitContentWidth)
                model: calendar.pickerState.monthNames
                currentIndex: calendar.pickerState.calendarMonth - 1
                onActivated: (index) => calendar.pickerState.chooseMonth(index + 1)
            }
            FinalPickerList {
                objectName: "final-date-year-list"
                width: Math.max(96, implicitContentWidth)
                model: calendar.pickerState.lastYear - calendar.pickerState.firstYear + 1
                numbered: true
                numberFrom: calendar.pickerState.firstYear
                currentIndex: calendar.pickerState.calendarYear - calendar.pickerState.firstYear
                onActivated: (index) => calendar.pickerState.chooseYear(calendar.pickerState.firstYear + index)
            }
        }
        VButton {
            objectName: "final-date-next-month"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            anchors.right: parent.right
            width: 44
            text: ""
            tip: "Next month"
            enabled: calendar.pickerState.nextMonthEnabled
            opacity: enabled ? 1 : 0.35
            active: calendar.pickerState.nextMonthEnabled
            onTapped: calendar.pickerState.nextMonth()
            FinalPickerIcon { anchors.centerIn: parent; name: "chevron-right"; size: 20; color: AppColors.accent }
            accessibleName: "Next month"
        }
    }

    // The kit's day picker over the state's cells: From and To circled, the days between banded.
    DayPicker {
        width: parent.width
        cells: calendar.pickerState.calendarCells
        weekdayLetters: calendar.pickerState.weekdayLetters
        gridName: "final-date-calendar-days"
        dayName: (ymd) => "final-date-day-" + ymd
        textFont: (size, weight) => AppTypography.plain(calendar.ctx, size, weight, AppColors.ink).font
        accent: AppColors.accent
        accentTint: AppColors.pickerAccentTint
        accentText: AppColors.pickerOnAccent
        ink: AppColors.ink
        muted: AppColors.muted
        refusedInk: AppColors.ink
        mainInk: AppColors.errorInk
        mainTint: AppColors.pickerErrorTint
        onPicked: (ymd) => calendar.pickerState.tapDay(ymd)
    }

    StyledText {
        objectName: "final-date-calendar-caption"
        role: "reportBody"; context: calendar.ctx
        width: parent.width
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: calendar.pickerState.calendarCaption
    }
}
