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
    readonly property var ctx: OnbPalette.context
    readonly property real cellWidth: width / 7
    spacing: 4

    Item {
        width: parent.width
        height: Math.max(previous.height, monthList.height)
        FinalPickerTextButton {
            id: previous
            objectName: "final-date-previous-month"
            width: 44
            label: ""
            tooltip: "Previous month"
            Accessible.name: "Previous month"
            enabled: calendar.pickerState.previousMonthEnabled
            opacity: enabled ? 1 : 0.35
            onTap: calendar.pickerState.previousMonthEnabled ? () => calendar.pickerState.previousMonth() : null
            FinalPickerIcon { anchors.centerIn: parent; name: "chevron-left"; size: 20; color: FinalPickerLook.accent }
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
                textOf: (i) => String(calendar.pickerState.firstYear + i)
                currentIndex: calendar.pickerState.calendarYear - calendar.pickerState.firstYear
                onActivated: (index) => calendar.pickerState.chooseYear(calendar.pickerState.firstYear + index)
            }
        }
        FinalPickerTextButton {
            objectName: "final-date-next-month"
            anchors.right: parent.right
            width: 44
            label: ""
            tooltip: "Next month"
            Accessible.name: "Next month"
            enabled: calendar.pickerState.nextMonthEnabled
            opacity: enabled ? 1 : 0.35
            onTap: calendar.pickerState.nextMonthEnabled ? () => calendar.pickerState.nextMonth() : null
            FinalPickerIcon { anchors.centerIn: parent; name: "chevron-right"; size: 20; color: FinalPickerLook.accent }
        }
    }

    Row {
        Repeater {
            model: calendar.pickerState.weekdayLetters
            VText {
                required property string modelData
                readonly property var style: OnbPalette.plain(calendar.ctx, 12, 600, FinalPickerLook.muted)
                width: calendar.cellWidth
                height: implicitHeight + 4
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font: style.font
                color: style.color
            }
        }
    }

    Grid {
        objectName: "final-date-calendar-days"
        columns: 7
        // Six weeks of cells at most: every cell is in sight.
        Repeater {
            model: calendar.pickerState.calendarCells
            Item {
                id: cell
                required property int day
                required property string ymd
                required property string fullDate
                required property bool isEnd
                required property bool inBand
                required property bool roundLeft
                required property bool roundRight
                required property bool isToday
                required property bool choosable
                required property bool inMain
                readonly property bool empty: cell.day === 0
                objectName: empty ? "" : "final-date-day-" + cell.ymd
                width: calendar.cellWidth
                height: 44
                Accessible.role: empty ? Accessible.NoRole : Accessible.Button
                Accessible.name: empty ? "" : cell.fullDate
                Accessible.checked: !empty && cell.isEnd

                // The band behind the range, rounded on the From day's left and the To day's right.
                Rectangle {
                    visible: !cell.empty && cell.inBand
                    x: cell.roundLeft ? (cell.width - 44) / 2 : 0
                    // A pixel into the next day, so no seam shows between days of a band.
                    width: cell.width - x - (cell.roundRight ? (cell.width - 44) / 2 : -1)
                    height: 44
                    radius: (cell.roundLeft || cell.roundRight) ? 22 : 0
                    color: cell.inMain ? FinalPickerLook.errorTint : FinalPickerLook.accentTint
                    // Square the side that runs on into the next day.
                    Rectangle {
                        visible: parent.radius > 0 && !(cell.roundLeft && cell.roundRight)
                        x: cell.roundLeft ? parent.width / 2 : 0
                        width: parent.width / 2
                        height: parent.height
                        color: parent.color
                    }
                }
                Rectangle {
                    visible: !cell.empty
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: cell.empty || !cell.isEnd ? "transparent"
                         : cell.inMain ? FinalPickerLook.errorInk : FinalPickerLook.accent
                    border.width: !cell.empty && cell.isToday ? 1.5 : 0
                    border.color: FinalPickerLook.accent
                    VText {
                        readonly property var style: OnbPalette.plain(calendar.ctx, 14, cell.isEnd ? 700 : 500,
                                                                      cell.isEnd ? FinalPickerLook.onAccent
                                                                      : cell.inMain ? FinalPickerLook.errorInk
                                                                      : FinalPickerLook.ink)
                        anchors.centerIn: parent
                        text: cell.empty ? "" : String(cell.day)
                        font: style.font
                        color: style.color
                    }
                }
                VTapArea {
                    radius: 18
                    enabled: !cell.empty && cell.choosable
                    onTapped: calendar.pickerState.tapDay(cell.ymd)
                }
            }
        }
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
