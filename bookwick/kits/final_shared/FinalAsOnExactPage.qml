pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The exact date: typed as DD-MM-YYYY or tapped on a month grid whose weeks start on Monday.
//   asOn.
Column {
    id: page
    property FinalAsOnPicker asOn
    readonly property var ctx: AppTypography.context
    readonly property real cellWidth: width / 7
    spacing: 14

    Rectangle {
        id: box
        readonly property var labelStyle: AppTypography.plain(page.ctx, 12.5, 600, AppColors.muted)
        readonly property var inputStyle: AppTypography.plain(page.ctx, 16, 600, AppColors.ink)
        width: parent.width
        height: boxColumn.height + 16
        radius: 12
        color: AppColors.card
        border.width: 1.5
        border.color: page.asOn.hasError ? AppColors.errorInk : AppColors.accent
        Column {
            id: boxColumn
            x: 14
            y: 8
            width: calendarButton.x - x - 4
            VText {
                width: parent.width
                text: "As on date"
                font: box.labelStyle.font
                color: box.labelStyle.color
            }
            TextField {
                id: input
                objectName: "final-as-on-date"
                width: parent.width
                leftPadding: 0
                rightPadding: 0
                topPadding: 4
                bottomPadding: 4
                text: page.asOn.dateText
                placeholderText: "DD-MM-YYYY"
                placeholderTextColor: AppColors.muted
                color: box.inputStyle.color
                font: box.inputStyle.font
                selectByMouse: true
                inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                Accessible.name: "As on date"
                background: Item {}
                onTextEdited: page.asOn.typeDate(text)
            }
        }
        VButton {
            id: calendarButton
            objectName: "final-as-on-calendar"
            role: VButton.Text; alignment: Qt.AlignHCenter
            textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
            padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
            hoverFill: AppColors.pickerAccentTint; tipDelay: 600
            x: parent.width - width - 6
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            text: ""
            tip: "Open calendar"
            onTapped: page.asOn.openCalendar()
            FinalPickerIcon { anchors.centerIn: parent; name: "calendar"; size: 22; color: AppColors.accent }
            accessibleName: "Open calendar"
        }
    }

    VText {
        objectName: "final-date-error"
        readonly property var style: AppTypography.reportBody(page.ctx, AppColors.errorInk)
        visible: text !== ""
        width: parent.width
        wrapMode: Text.Wrap
        text: page.asOn.dateError
        font: style.font
        color: style.color
    }

    Column {
        objectName: "final-date-calendar"
        width: parent.width
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(previousMonth.height, monthTitle.height)
            VButton {
                id: previousMonth
                objectName: "final-as-on-month-prev"
                role: VButton.Text; alignment: Qt.AlignHCenter
                textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
                padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
                hoverFill: AppColors.pickerAccentTint; tipDelay: 600
                width: 44
                text: ""
                tip: "Previous month"
                enabled: page.asOn.previousMonthEnabled
                opacity: enabled ? 1 : 0.35
                active: page.asOn.previousMonthEnabled
                onTapped: page.asOn.previousMonth()
                FinalPickerIcon { anchors.centerIn: parent; name: "chevron-left"; size: 20; color: AppColors.accent }
                accessibleName: "Previous month"
            }
            VText {
                id: monthTitle
                objectName: "final-as-on-month-title"
                readonly property var style: AppTypography.plain(page.ctx, 15, 700, AppColors.ink)
                anchors.centerIn: parent
                text: page.asOn.monthTitle
                font: style.font
                color: style.color
            }
            VButton {
                objectName: "final-as-on-month-next"
                role: VButton.Text; alignment: Qt.AlignHCenter
                textStyle: AppTypography.plain(AppTypography.context, 15, 600, AppColors.accent)
                padding: 12; verticalPadding: 8; minHeight: 44; radius: 10
                hoverFill: AppColors.pickerAccentTint; tipDelay: 600
                x: parent.width - width
                width: 44
                text: ""
                tip: "Next month"
                enabled: page.asOn.nextMonthEnabled
                opacity: enabled ? 1 : 0.35
                active: page.asOn.nextMonthEnabled
                onTapped: page.asOn.nextMonth()
                FinalPickerIcon {
                    anchors.centerIn: parent
                    name: "chevron-right"
                    size: 20
                    color: page.asOn.nextMonthGrey ? AppColors.muted : AppColors.accent
                }
                accessibleName: "Next month"
            }
        }

        Row {
            Repeater {
                model: page.asOn.weekdayLetters
                VText {
                    required property string modelData
                    readonly property var style: AppTypography.plain(page.ctx, 12, 600, AppColors.muted)
                    width: page.cellWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    font: style.font
                    color: style.color
                }
            }
        }

        Grid {
            objectName: "final-as-on-days"
            columns: 7
            rowSpacing: 6
            Repeater {
                model: page.asOn.dayCells
                Item {
                    id: cell
                    required property int day
                    required property string ymd
                    required property string fullDate
                    required property bool chosen
                    required property bool future
                    required property bool choosable
                    required property bool dimmed
                    readonly property bool empty: cell.day === 0
                    objectName: empty ? "" : "final-as-on-day-" + cell.ymd
                    width: page.cellWidth
                    height: 38
                    opacity: !empty && cell.dimmed ? 0.35 : 1
                    Accessible.role: empty ? Accessible.NoRole : Accessible.Button
                    Accessible.name: empty ? "" : cell.fullDate
                    Accessible.checkable: !empty
                    Accessible.checked: !empty && cell.chosen
                    Rectangle {
                        visible: !cell.empty
                        anchors.centerIn: parent
                        width: 36
                        height: 36
                        radius: 18
                        color: !cell.empty && cell.chosen ? AppColors.accent : "transparent"
                        VText {
                            readonly property var style: AppTypography.plain(page.ctx, 14, cell.chosen ? 700 : 500,
                                                                          cell.chosen ? AppColors.pickerOnAccent
                                                                          : cell.future ? AppColors.muted
                                                                          : AppColors.ink)
                            anchors.centerIn: parent
                            text: cell.empty ? "" : String(cell.day)
                            font: style.font
                            color: style.color
                        }
                    }
                    VTapArea {
                        radius: 18
                        enabled: !cell.empty && cell.choosable
                        onTapped: page.asOn.tapDay(cell.ymd)
                    }
                }
            }
        }
    }
}
