pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora

// The date sheet: "Today" and "Yesterday", the seven days before them as chips, and "Another date", which
// opens a month calendar bounded as the sheet says. The suggested day is marked.
PromptSheetFrame {
    id: sheet
    objectName: "voucher.dateSheet"
    required property var viewState
    readonly property var n: viewState.sheets
    visible: n.dateOpen
    title: n.dateTitle
    closeKey: "sheet.date.close"
    onClosed: n.calendarOpen ? n.closeCalendar() : n.closeDate()

    Column {
        visible: !sheet.n.calendarOpen
        width: parent.width
        spacing: 6
        Repeater {
            model: sheet.n.days
            delegate: Rectangle {
                id: quick
                required property var model
                objectName: model.rowKey
                visible: !model.chip
                width: sheet.width - 40
                height: visible ? Math.max(58, quickLabel.implicitHeight + 20) : 0
                radius: 12
                color: model.suggested ? AppColors.infoBg : (quickArea.pressed ? AppColors.line : "transparent")
                border.width: quickArea.activeFocus ? 2 : 0
                border.color: AppColors.focusRing
                VText {
                    id: quickLabel
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: quick.model.label
                    font.pixelSize: 16.5 * sheet.s
                    font.weight: Font.Bold
                    color: AppColors.textPrimary
                }
                VText {
                    anchors.right: check.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - quickLabel.implicitWidth - 60)
                    elide: Text.ElideRight
                    text: quick.model.sub
                    font.pixelSize: 14 * sheet.s
                    color: AppColors.textSecondary
                }
                VText {
                    id: check
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    text: quick.model.suggested ? "✓" : ""
                    font.family: "DejaVu Sans"
                    font.pixelSize: 18 * sheet.s
                    color: AppColors.brandInk
                }
                MouseArea { id: quickArea; anchors.fill: parent; onClicked: sheet.n.pickDay(quick.model.dayText) }
            }
        }
        VText {
            topPadding: 6
            text: "EARLIER DAYS"
            font.pixelSize: 12 * sheet.s
            font.weight: Font.Bold
            font.letterSpacing: 0.8
            color: AppColors.textSecondary
        }
        // The chips wrap onto a second line where seven do not fit across.
        Flow {
            id: chips
            width: sheet.width - 40
            spacing: 8
            Repeater {
                model: sheet.n.days
                delegate: Rectangle {
                    id: chip
                    required property var model
                    objectName: model.rowKey
                    visible: model.chip
                    width: visible ? 58 * Math.max(1, sheet.s) : 0
                    height: 66 * Math.max(1, sheet.s)
                    radius: 12
                    color: model.suggested ? AppColors.brand : AppColors.pillBg
                    border.width: model.suggested ? 0 : 1
                    border.color: AppColors.line
                    Column {
                        anchors.centerIn: parent
                        VText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: chip.model.label
                            font.pixelSize: 12.5 * sheet.s
                            color: chip.model.suggested ? "white" : AppColors.textSecondary
                        }
                        VText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: chip.model.day
                            font.pixelSize: 19 * sheet.s
                            font.weight: Font.Bold
                            color: chip.model.suggested ? "white" : AppColors.textPrimary
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: sheet.n.pickDay(chip.model.dayText) }
                }
            }
        }
        VButton {
            objectName: "sheet.calendar"
            role: VButton.Secondary
            look: PromptLooks.calendarOutlined
            width: sheet.width - 40
            text: "Another date"
            onTapped: {
                calendar.showMonthOf(sheet.n.calendarStart)
                sheet.n.anotherDate()
            }
        }
    }

    Column {
        objectName: "sheet.calendarView"
        visible: sheet.n.calendarOpen
        width: parent.width
        PromptMonthCalendar {
            id: calendar
            width: parent.width
            first: sheet.n.calendarFirst
            last: sheet.n.calendarLast
            onPicked: (day) => sheet.n.pickCalendarDay(day)
        }
    }
}
