import QtQuick
import QtQuick.Controls
import Velmora

// The voucher's day: a month with its arrows over the kit's day picker between a first and a last day.
// A tap on a day that can be chosen answers it (as yyyy-MM-dd); a dismissal answers none.
BottomSheet {
    id: sheet
    objectName: "wizardDateSheet"
    property date day: new Date()
    property date firstDay: new Date(2000, 0, 1)
    property date lastDay: new Date(2100, 0, 1)
    property var chosen: undefined
    readonly property real s: AppTypography.scale
    signal answered(var day)

    maxWidth: 480
    maxHeightRatio: 1
    dragHandle: true
    onClosed: answered(sheet.chosen)

    // The month over its days: apart from the sheet, so nothing in its deferred content has an id.
    component DateSheetBody: Column {
        id: dateBody
        property date day
        property date firstDay
        property date lastDay
        signal picked(var ymd)
        spacing: 8
        bottomPadding: 20
        Item {
            width: parent.width
            height: Math.max(44, monthTitle.implicitHeight + 12)
            VButton {
                objectName: "wizardDatePrev"
                role: VButton.Text
                look: MobileLooks.link
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "‹"
                accessibleName: "Previous month"
                onTapped: days.move(-1)
            }
            VText {
                id: monthTitle
                objectName: "wizardDateMonth"
                anchors.centerIn: parent
                text: Qt.locale().standaloneMonthName(days.shownMonth, Locale.LongFormat) + " " + days.shownYear
                font.pixelSize: 16 * AppTypography.scale
                font.bold: true
                color: AppColors.textPrimary
            }
            VButton {
                objectName: "wizardDateNext"
                role: VButton.Text
                look: MobileLooks.link
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "›"
                accessibleName: "Next month"
                onTapped: days.move(1)
            }
        }
        DayPicker {
            id: days
            x: 12
            width: parent.width - 24
            day: dateBody.day
            firstDay: dateBody.firstDay
            lastDay: dateBody.lastDay
            gridName: "wizardDateGrid"
            dayName: (ymd) => "wizardDay-" + ymd.split("-").map(Number).join("-")
            // A 40-point mark with 6 between the weeks, the mark as wide as its day.
            spacing: 8
            cellHeight: Math.max(40, 14 * AppTypography.scale * 1.2 + 14) + 6
            markSize: cellHeight - 6
            markWidth: cellWidth
            weekdayWeight: 400
            onPicked: (ymd) => dateBody.picked(ymd)
        }
    }

    contentItem: DateSheetBody {
        day: sheet.day
        firstDay: sheet.firstDay
        lastDay: sheet.lastDay
        onPicked: (ymd) => {
            sheet.chosen = ymd
            sheet.close()
        }
    }
}
