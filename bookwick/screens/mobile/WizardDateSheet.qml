import QtQuick
import QtQuick.Controls
import Velmora

// A day picker between a first and a last day: a month with its arrows, the week's days and the month's
// grid. A tap on a day that can be chosen answers it (as yyyy-MM-dd); a dismissal answers none.
BottomSheet {
    id: sheet
    objectName: "wizardDateSheet"
    property date day: new Date()
    property date firstDay: new Date(2000, 0, 1)
    property date lastDay: new Date(2100, 0, 1)
    property int shownYear: day.getFullYear()
    property int shownMonth: day.getMonth()
    property var chosen: undefined
    readonly property real s: AppTypography.scale
    signal answered(var day)

    maxWidth: 480
    maxHeightRatio: 1
    dragHandle: true
    onClosed: answered(sheet.chosen)

    function move(by) {
        let m = shownMonth + by
        let y = shownYear + Math.floor(m / 12)
        m = ((m % 12) + 12) % 12
        const monthStart = new Date(y, m, 1)
        const monthEnd = new Date(y, m + 1, 0)
        if (monthEnd < firstDay || monthStart > lastDay)
            return
        shownYear = y
        shownMonth = m
    }

    contentItem: Column {
        spacing: 8
        bottomPadding: 20
        Item {
            width: parent.width
            height: Math.max(44, monthTitle.implicitHeight + 12)
            WizardLink {
                objectName: "wizardDatePrev"
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "‹"
                Accessible.name: "Previous month"
                onClicked: sheet.move(-1)
            }
            VText {
                id: monthTitle
                objectName: "wizardDateMonth"
                anchors.centerIn: parent
                text: Qt.locale().standaloneMonthName(sheet.shownMonth, Locale.LongFormat) + " " + sheet.shownYear
                font.pixelSize: 16 * sheet.s
                font.bold: true
                color: AppColors.textPrimary
            }
            WizardLink {
                objectName: "wizardDateNext"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "›"
                Accessible.name: "Next month"
                onClicked: sheet.move(1)
            }
        }
        DayOfWeekRow {
            x: 12
            width: parent.width - 24
            locale: grid.locale
            delegate: VText {
                required property string shortName
                text: shortName
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 12 * sheet.s
                color: AppColors.textSecondary
            }
        }
        MonthGrid {
            id: grid
            objectName: "wizardDateGrid"
            x: 12
            width: parent.width - 24
            year: sheet.shownYear
            month: sheet.shownMonth
            delegate: Rectangle {
                id: cell
                required property var model
                readonly property date cellDate: model.date
                readonly property bool choosable: model.month === grid.month
                                                  && cellDate >= sheet.firstDay && cellDate <= sheet.lastDay
                readonly property bool picked: cellDate.getFullYear() === sheet.day.getFullYear()
                                               && cellDate.getMonth() === sheet.day.getMonth()
                                               && cellDate.getDate() === sheet.day.getDate()
                objectName: "wizardDay-" + model.year + "-" + (model.month + 1) + "-" + model.day
                implicitHeight: Math.max(40, dayText.implicitHeight + 14)
                implicitWidth: implicitHeight
                radius: height / 2
                color: picked ? AppColors.brandInk : "transparent"
                VText {
                    id: dayText
                    anchors.centerIn: parent
                    text: cell.model.day
                    visible: cell.model.month === grid.month
                    font.pixelSize: 14 * sheet.s
                    color: cell.picked ? AppColors.surface : cell.choosable ? AppColors.textPrimary : AppColors.mutedText
                    opacity: cell.choosable ? 1 : 0.6
                }
            }
            onClicked: function(date) {
                if (date < sheet.firstDay || date > sheet.lastDay || date.getMonth() !== grid.month)
                    return
                sheet.chosen = Qt.formatDate(date, "yyyy-MM-dd")
                sheet.close()
            }
        }
    }
}
