import QtQuick
import Velmora
import Velmora.DashboardCards

// One day of the skyline, one tap target: the bank bar standing in a 48-high box, with the OD halves the
// middle line and the OD bar hanging in a second box, then the day of the month. Bars are full colour when
// selected, at 28 % otherwise.
//   day: {date, inBank, odUsed, bankShare, odShare}; showOd; selected; tapAction.
Item {
    id: dayBar
    property var day: ({})
    property bool showOd: false
    property bool selected: false
    property var tapAction: null
    implicitWidth: 32
    implicitHeight: column.implicitHeight

    Accessible.role: Accessible.Button
    Accessible.name: DashKit.cashSpokenLabel(day, showOd)

    Column {
        id: column
        width: dayBar.width
        Item {
            width: column.width
            height: 48
            Rectangle {
                objectName: "cash-position-bank-bar"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                width: 22
                height: DashKit.cashBarHeight(dayBar.day.inBank || 0, dayBar.day.bankShare || 0)
                visible: height > 0
                radius: 6
                color: AppColors.accentBlue
                opacity: dayBar.selected ? 1 : 0.28
            }
        }
        Rectangle {
            visible: dayBar.showOd
            width: column.width
            height: 1
            color: AppColors.border
        }
        Item {
            visible: dayBar.showOd
            width: column.width
            height: 48
            Rectangle {
                objectName: "cash-position-od-bar"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                width: 22
                height: DashKit.cashBarHeight(dayBar.day.odUsed || 0, dayBar.day.odShare || 0)
                visible: height > 0
                radius: 6
                color: AppColors.negativeRed
                opacity: dayBar.selected ? 1 : 0.28
            }
        }
        Item { width: 1; height: 4 }
        VText {
            objectName: "cash-position-day-number"
            width: column.width
            horizontalAlignment: Text.AlignHCenter
            text: (dayBar.day.date || "").slice(-2)
            // The chart blue is too light for a small number on the light card; the link blue reads there.
            color: dayBar.selected ? AppColors.dashSelectedDayBar : AppColors.gstMutedText
            font.family: AppTypography.family
            font.pixelSize: Math.max(1, Math.round(10 * AppTypography.scale))
            font.weight: dayBar.selected ? Font.Bold : Font.Medium
        }
    }
    VTapArea {
        radius: 6
        Accessible.ignored: true
        onTapped: if (typeof dayBar.tapAction === "function") dayBar.tapAction()
    }
}
