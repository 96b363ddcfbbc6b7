import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.AddVoucherWizard

// A month calendar for the voucher date between firstDate and lastDate (ISO texts). Answers with the picked
// day as an ISO text, or "" when closed without one.
Popup {
    id: picker
    objectName: "wizardDatePicker"
    property string initialDate
    property string firstDate
    property string lastDate
    property bool answeredOnce: false
    property int month: new Date(initialDate + "T00:00:00").getMonth()
    property int year: new Date(initialDate + "T00:00:00").getFullYear()
    signal answered(string date)
    readonly property real s: AppTypography.scale
    modal: true
    focus: true
    anchors.centerIn: parent
    padding: 16
    background: Rectangle { color: AppColors.surface; radius: 12; border.color: AppColors.line }

    function pad(n) { return n < 10 ? "0" + n : "" + n }
    function choose(text) {
        if (answeredOnce) return
        answeredOnce = true
        answered(text)
        close()
    }
    function step(by) {
        let m = month + by, y = year
        if (m < 0) { m = 11; y -= 1 }
        if (m > 11) { m = 0; y += 1 }
        const key = y * 100 + m
        if (key < Number(firstDate.slice(0, 4)) * 100 + Number(firstDate.slice(5, 7)) - 1) return
        if (key > Number(lastDate.slice(0, 4)) * 100 + Number(lastDate.slice(5, 7)) - 1) return
        month = m
        year = y
    }
    onClosed: choose("")

    // Ids inside: made with the rest (a deferred contentItem would be made at once anyway), then shown.
    contentItem: contentBody
    property Item contentBody: Column {
        spacing: 8
        Row {
            spacing: 8
            VButton { objectName: "wizardDatePrev"; role: VButton.Secondary; look: WizardLooks.bordered; text: "\u2039"; onTapped: picker.step(-1) }
            VText {
                objectName: "wizardDateMonth"
                anchors.verticalCenter: parent.verticalCenter
                width: 160
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale("en_GB").standaloneMonthName(picker.month) + " " + picker.year
                font.pixelSize: 14 * picker.s
                font.weight: Font.DemiBold
            }
            VButton { objectName: "wizardDateNext"; role: VButton.Secondary; look: WizardLooks.bordered; text: "\u203A"; onTapped: picker.step(1) }
        }
        DayOfWeekRow { locale: Qt.locale("en_GB"); width: grid.width }
        MonthGrid {
            id: grid
            objectName: "wizardDateGrid"
            width: 280
            month: picker.month
            year: picker.year
            locale: Qt.locale("en_GB")
            delegate: VText {
                required property var model
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: model.month === grid.month ? 1 : 0.35
                text: model.day
                font.pixelSize: 13 * picker.s
            }
            onClicked: function(date) {
                const text = date.getFullYear() + "-" + picker.pad(date.getMonth() + 1) + "-" + picker.pad(date.getDate())
                if (text >= picker.firstDate && text <= picker.lastDate) picker.choose(text)
            }
        }
    }
}
